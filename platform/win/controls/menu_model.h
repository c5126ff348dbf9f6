// The items of one menu as the menu window keeps them: a copy of its
// template that the menu messages change at run time.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "pmres.h"

namespace pm::win {

struct MenuNode {
    USHORT id = 0;
    std::string text;
    USHORT style = MIS_TEXT;
    USHORT attr = 0;
    std::vector<MenuNode> submenu;

    bool Selectable() const { return !(attr & MIA_DISABLED) && !(style & (MIS_SEPARATOR | MIS_STATIC)); }
    // The character after a single "~", lower case; 0 when there is none.
    char Mnemonic() const;
};

class MenuModel {
public:
    MenuModel() = default;
    explicit MenuModel(std::span<const pm::res::MenuItem> items);

    std::vector<MenuNode>& Items() { return items_; }
    const std::vector<MenuNode>& Items() const { return items_; }

    // The item with this id at the top level, or anywhere below it too.
    MenuNode* Find(USHORT id, bool searchSubmenus);

    // The replies of the menu messages.
    USHORT QueryAttr(USHORT id, bool searchSubmenus, USHORT mask);
    bool SetAttr(USHORT id, bool searchSubmenus, USHORT mask, USHORT bits);
    bool SetText(USHORT id, std::string_view text);
    SHORT IdFromPosition(SHORT position) const;
    SHORT PositionFromId(USHORT id) const;
    // Copies at most max - 1 characters and a NUL; returns the characters copied.
    LONG QueryText(USHORT id, LONG max, char* buffer);

private:
    std::vector<MenuNode> items_;
};

// Index of the next selectable item from 'from' in direction step (+1 or -1),
// wrapping; -1 when none is selectable. from -1 starts at the first or last.
int NextSelectable(const std::vector<MenuNode>& items, int from, int step);
// Index of the selectable item whose mnemonic is ch (any case), -1 when none.
int ItemWithMnemonic(const std::vector<MenuNode>& items, char ch);

}  // namespace pm::win
