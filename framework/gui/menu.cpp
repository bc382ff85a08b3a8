/*
 * Parse turns an 11-lines-per-item definition into a tree of Item values. Build parses
 * MenuDefinitionText once and caches the result, and each query calls it first. EnableItem and
 * IsItemEnabled walk the whole tree depth-first with ForEachItem. TrackPopup turns one top item's
 * children into a QMenu through AddItems and runs it modally.
 */
#include "framework/gui/menu.h"

#include <QAction>
#include <QMenu>
#include <QPointer>
#include <QWidget>

#include "framework/core/numbers.h"
#include "framework/core/split.h"
#include "framework/gui/qt_text.h"

namespace {

// Items with children become sub-menus that keep only their caption and enabled state. Leaves
// become actions carrying their id in the action's data, which TrackPopup reads back.
void AddItems(QMenu& menu, const std::vector<rg_CaiChanLei::Item>& items) {
    for (const rg_CaiChanLei::Item& item : items) {
        if (item.separator) {
            menu.addSeparator();
            continue;
        }
        if (!item.children.empty()) {
            QMenu* sub = menu.addMenu(ToQString(item.caption));
            sub->setEnabled(item.enabled);
            AddItems(*sub, item.children);
            continue;
        }
        QAction* action = menu.addAction(ToQString(item.caption));
        action->setData(item.id);
        action->setEnabled(item.enabled);
    }
}

// Each item is visited before its children, and the walk never stops early; the result is true
// when any visit returned true.
template <class F>
bool ForEachItem(std::vector<rg_CaiChanLei::Item>& items, F&& visit) {
    bool any = false;
    for (rg_CaiChanLei::Item& item : items) {
        if (visit(item)) any = true;
        if (ForEachItem(item.children, visit)) any = true;
    }
    return any;
}

}  // namespace

std::vector<rg_CaiChanLei::Item> rg_CaiChanLei::Parse(const CWString& definition) {
    std::vector<Item> top;
    const rg_WenBenShuZuLei split = SplitText(definition, u"\n", true);
    const std::vector<CWString>& lines = split.vec();
    // Anything but version "1" on the first line yields an empty menu.
    if (lines.empty() || lines[0] != CWString(u"1")) return top;

    // The chain of the items that the next deeper item goes under.
    std::vector<Item*> parents;
    for (size_t at = 1; at + kLinesPerItem <= lines.size(); at += kLinesPerItem) {
        Item item;
        item.level = static_cast<int32_t>(LeadingInteger(lines[at]));
        item.caption = lines[at + 1];
        item.name = lines[at + 2];
        item.id = static_cast<int32_t>(LeadingInteger(lines[at + 3]));
        // Offset 8 is the third of the five flags at offsets 6 to 10.
        item.separator = lines[at + 8] == CWString(u"1");
        if (item.level < 0) item.level = 0;
        // An item deeper than the chain allows hangs under the deepest one.
        if (static_cast<size_t>(item.level) > parents.size()) item.level = static_cast<int32_t>(parents.size());
        // Cutting the chain to the item's level keeps only its ancestors. Any pointer into a
        // vector is therefore dropped before that vector gains another element, which keeps the
        // stored pointers valid.
        parents.resize(static_cast<size_t>(item.level));
        std::vector<Item>& siblings = parents.empty() ? top : parents.back()->children;
        siblings.push_back(std::move(item));
        parents.push_back(&siblings.back());
    }
    return top;
}

bool rg_CaiChanLei::Build() {
    if (!m_built) {
        // The flag is set even when parsing yields nothing, so an empty definition is not
        // reparsed, and Build keeps returning false.
        m_built = true;
        m_items = Parse(MenuDefinitionText());
    }
    return !m_items.empty();
}

const std::vector<rg_CaiChanLei::Item>& rg_CaiChanLei::Items() {
    Build();
    return m_items;
}

bool rg_CaiChanLei::EnableItem(int32_t id, bool enabled) {
    if (!Build()) return false;
    return ForEachItem(m_items, [&](Item& item) {
        // Separators never match, even when their id equals the one asked for.
        if (item.separator || item.id != id) return false;
        item.enabled = enabled;
        return true;
    });
}

int32_t rg_CaiChanLei::IsItemEnabled(int32_t id) {
    if (!Build()) return -1;
    int32_t state = -1;
    ForEachItem(m_items, [&](Item& item) {
        // The first match in visiting order decides; later items with the same id are ignored.
        if (state == -1 && !item.separator && item.id == id) state = item.enabled ? 1 : 0;
        return false;
    });
    return state;
}

bool rg_CaiChanLei::HasSubMenu(int32_t index) {
    // The index counts top items only.
    if (!Build() || index < 0 || static_cast<size_t>(index) >= m_items.size()) return false;
    return !m_items[static_cast<size_t>(index)].children.empty();
}

int32_t rg_CaiChanLei::TrackPopup(int32_t index, int32_t screenX, int32_t screenY, CKorWinControl* owner) {
    if (!HasSubMenu(index)) return 0;
    // A copy: handlers that run while the popup waits may change the menu.
    const std::vector<Item> items = m_items[static_cast<size_t>(index)].children;
    // The QPointer becomes null if the menu is deleted while exec runs, and the id read then falls
    // back to 0.
    QPointer<QMenu> menu = new QMenu(owner ? owner->Window() : nullptr);
    AddItems(*menu, items);
    QAction* chosen = menu->exec(QPoint(screenX, screenY));
    const int32_t id = menu && chosen ? chosen->data().toInt() : 0;
    // The menu is deleted here, since an owner window as parent would otherwise keep it alive.
    delete menu.data();
    return id;
}
