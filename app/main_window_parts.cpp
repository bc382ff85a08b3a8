/*
 * Keeps a combo's items, item icons and selection in its own vectors and indices, and shows the
 * chosen item through the edit text. m_requested remembers the wanted index so that a later item
 * list can apply it.
 */
#include "app/main_window_parts.h"


namespace rg_korlin_app {

void MainComboBox::SetItemIcon(int32_t resourceId, int32_t index) {
    if (index < 0) return;
    if (m_icons.size() <= static_cast<size_t>(index)) m_icons.resize(static_cast<size_t>(index) + 1, 0);
    m_icons[static_cast<size_t>(index)] = resourceId;
}

// Splits the items on CRLF and keeps only the text before any '|'. For example, "a|1\r\nb" gives
// the items a and b.
void MainComboBox::SetItemsText(const CWString& text) {
    m_items.clear();
    int start = 0;
    while (start < text.GetLength()) {
        int end = text.Find(u"\r\n", start);
        if (end < 0) end = text.GetLength();
        CWString line = text.Mid(start, end - start);
        const int bar = line.Find(u'|');
        m_items.push_back(bar < 0 ? line : line.Left(bar));
        start = end + 2;
    }
    // Reapplies the requested index to the new items, but not in an editable combo that already
    // has a window, whose typed text stays.
    if (CurrentIndex() != m_requested && !(IsCreated() && m_mode == kEditable)) SelectIndex(m_requested);
}

CWString MainComboBox::ItemText(int32_t index) const {
    if (index < 0 || index >= ItemCount()) return CWString();
    return m_items[static_cast<size_t>(index)];
}

void MainComboBox::SelectIndex(int32_t index) {
    m_requested = index;
    if (index < 0 || index >= ItemCount()) {
        m_current = -1;
        SetText(CWString());
        return;
    }
    m_current = index;
    SetText(m_items[static_cast<size_t>(index)]);
}

void MainComboBox::SelectByText(const CWString& text) {
    for (int32_t i = 0; i < ItemCount(); ++i) {
        if (m_items[static_cast<size_t>(i)] == text) {
            SelectIndex(i);
            SetText(text);
            return;
        }
    }
    // Text that matches no item clears both indices but is still shown.
    m_requested = m_current = -1;
    SetText(text);
}

int32_t MainComboBox::CurrentIndex() const { return m_current >= 0 && m_current < ItemCount() ? m_current : -1; }

CWString MainComboBox::GetText() const {
    if (m_mode == kListOnly) return ItemText(CurrentIndex());
    return rg_edit_box::GetText();
}

}  // namespace rg_korlin_app
