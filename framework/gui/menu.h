#pragma once
// Menus built from a definition text: lines separated by LF, each trimmed.
// Line 1 is the format version "1"; then each item takes 11 lines: level
// (0 for a top item, 1 for an item of the sub-menu under the last top item,
// and so on), caption ("&" marks the mnemonic letter), name, command id in
// decimal, two unused lines and five flags "0" or "1", the third of which
// marks a separator.
//
// The menu is built from the text at its first use and kept; enabling an
// item builds it too. A popup shows the sub-menu under one top item.

#include <cstdint>
#include <vector>

#include "framework/core/wstring.h"
#include "framework/gui/control.h"

// The framework's base of objects that a designer places.
class rg_KeSheJiLei : public KorObject<rg_KeSheJiLei, CKorRefObject> {
public:
    static constexpr const char16_t* kClassName = u"rg_KeSheJiLei";
};

// A menu built from a definition text.
class rg_CaiChanLei : public KorObject<rg_CaiChanLei, rg_KeSheJiLei> {
public:
    static constexpr const char16_t* kClassName = u"rg_CaiChanLei";
    static constexpr int32_t kLinesPerItem = 11;

    struct Item {
        int32_t level = 0;
        CWString caption;
        CWString name;
        int32_t id = 0;
        bool separator = false;
        bool enabled = true;
        std::vector<Item> children;
    };

    // The definition the menu is built from; none by default.
    virtual CWString MenuDefinitionText() const { return CWString(); }

    // Builds the menu on first use; false when the definition gives no item.
    bool Build();
    // The top items with their sub-menus (built on first use).
    const std::vector<Item>& Items();
    // Enables or greys every item with that command id; false when the menu
    // cannot be built or has no such item.
    bool EnableItem(int32_t id, bool enabled);
    // -1 when no item has the id.
    int32_t IsItemEnabled(int32_t id);
    // Whether top item `index` has a sub-menu.
    bool HasSubMenu(int32_t index);

    // Shows the sub-menu under top item `index` as a popup with its top-left
    // corner at the screen point, and waits until it closes; returns the
    // chosen command id, or 0 when nothing was chosen. The owner's window,
    // if any, parents the popup.
    int32_t TrackPopup(int32_t index, int32_t screenX, int32_t screenY, CKorWinControl* owner);

    // The items of a definition text; empty for an unknown version.
    static std::vector<Item> Parse(const CWString& definition);

private:
    bool m_built = false;
    std::vector<Item> m_items;
};
