/*
 * Keeps a menu's items as a tree of nodes copied from a resource template, so that later changes
 * leave the template alone. Most queries and changes go through Find and report a missing id in
 * their reply. Two free functions search a single level for the keyboard code and skip items that
 * cannot be selected.
 */
#include "win/controls/menu_model.h"

#include "win/controls/mnemonic.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace pm::win {

namespace {

std::vector<MenuNode> CopyItems(std::span<const pm::res::MenuItem> items) {
    std::vector<MenuNode> nodes;
    nodes.reserve(items.size());
    for (const auto& item : items) {
        MenuNode node;
        node.id = item.id;
        // A std::string must not be built from a null pointer, so an item without text becomes
        // empty.
        node.text = item.text ? item.text : "";
        node.style = item.style;
        node.attr = item.attr;
        node.submenu = CopyItems(item.submenu);
        nodes.push_back(std::move(node));
    }
    return nodes;
}

MenuNode* FindIn(std::vector<MenuNode>& items, USHORT id, bool deep) {
    for (auto& item : items)
        if (item.id == id) return &item;
    // The whole level is checked before any submenu, so with duplicate ids the item nearer the top
    // wins.
    if (deep)
        for (auto& item : items)
            if (MenuNode* found = FindIn(item.submenu, id, true)) return found;
    return nullptr;
}

}  // namespace

char MenuNode::Mnemonic() const { return MnemonicOf(text); }

MenuModel::MenuModel(std::span<const pm::res::MenuItem> items) : items_(CopyItems(items)) {}

MenuNode* MenuModel::Find(USHORT id, bool searchSubmenus) { return FindIn(items_, id, searchSubmenus); }

USHORT MenuModel::QueryAttr(USHORT id, bool searchSubmenus, USHORT mask) {
    const MenuNode* node = Find(id, searchSubmenus);
    return node ? static_cast<USHORT>(node->attr & mask) : 0;
}

bool MenuModel::SetAttr(USHORT id, bool searchSubmenus, USHORT mask, USHORT bits) {
    MenuNode* node = Find(id, searchSubmenus);
    if (!node) return false;
    // Bits outside mask survive. With attr 0x6, mask 0x3 and bits 0x1 the result is 0x4 | 0x1 =
    // 0x5.
    node->attr = static_cast<USHORT>((node->attr & ~mask) | (bits & mask));
    return true;
}

bool MenuModel::SetText(USHORT id, std::string_view text) {
    MenuNode* node = Find(id, true);
    if (!node) return false;
    node->text = text;
    return true;
}

SHORT MenuModel::IdFromPosition(SHORT position) const {
    if (position < 0 || size_t(position) >= items_.size()) return MIT_ERROR;
    return static_cast<SHORT>(items_[size_t(position)].id);
}

SHORT MenuModel::PositionFromId(USHORT id) const {
    for (size_t i = 0; i < items_.size(); ++i)
        if (items_[i].id == id) return static_cast<SHORT>(i);
    return MIT_NONE;
}

LONG MenuModel::QueryText(USHORT id, LONG max, char* buffer) {
    const MenuNode* node = Find(id, true);
    if (!node || max <= 0 || !buffer) return 0;
    // One place is kept for the NUL, so max 1 yields an empty string.
    size_t n = std::min(node->text.size(), size_t(max - 1));
    std::memcpy(buffer, node->text.data(), n);
    buffer[n] = '\0';
    return static_cast<LONG>(n);
}

int NextSelectable(const std::vector<MenuNode>& items, int from, int step) {
    int n = static_cast<int>(items.size());
    if (n == 0) return -1;
    // Starts one step before the first candidate. With four items, step +1 starts at 3 and looks
    // at 0 first; step -1 starts at 0 and looks at 3 first.
    int i = from < 0 ? (step > 0 ? n - 1 : 0) : from;
    for (int k = 0; k < n; ++k) {
        // Adding n keeps the index positive: from 0 with step -1 and n 4, (-1 + 4) % 4 = 3. After
        // n steps the starting item itself has been tried too.
        i = ((i + step) % n + n) % n;
        if (items[size_t(i)].Selectable()) return i;
    }
    return -1;
}

int ItemWithMnemonic(const std::vector<MenuNode>& items, char ch) {
    char want = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    // Items without a mnemonic report 0, so a zero character would match them.
    if (!want) return -1;
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i].Selectable() && items[i].Mnemonic() == want) return static_cast<int>(i);
    return -1;
}

}  // namespace pm::win
