/*
 * Pure index arithmetic over a list of controls: the functions keep no state, change nothing and
 * answer with an index, leaving the caller to move the focus.
 */
#include "win/dialog/navigation.h"

namespace pm::win {

namespace {

bool CanFocus(const NavItem& item) {
    return (item.style & WS_VISIBLE) && !(item.style & WS_DISABLED) && !(item.dlgCode & DLGC_STATIC);
}

bool IsTabStop(const NavItem& item) { return CanFocus(item) && (item.style & WS_TABSTOP); }

}  // namespace

int FirstTabStop(const std::vector<NavItem>& items) {
    for (size_t i = 0; i < items.size(); ++i)
        if (IsTabStop(items[i])) return int(i);
    return -1;
}

int NextTabStop(const std::vector<NavItem>& items, int current, bool forward) {
    int n = int(items.size());
    if (n == 0) return -1;
    int step = forward ? 1 : -1;
    // Without a current control the scan starts one step outside the list: with n = 5, forward
    // starts at 4 and first tries 0, backward starts at 0 and first tries 4.
    int start = current < 0 ? (forward ? n - 1 : 0) : current;
    for (int k = 1; k <= n; ++k) {
        int i = ((start + step * k) % n + n) % n;
        if (IsTabStop(items[size_t(i)])) return i;
    }
    return current;
}

int NextInGroup(const std::vector<NavItem>& items, int current, bool forward) {
    int n = int(items.size());
    if (current < 0 || current >= n) return current;
    int first = current;
    while (first > 0 && !(items[size_t(first)].style & WS_GROUP)) --first;
    int last = current;
    while (last + 1 < n && !(items[size_t(last + 1)].style & WS_GROUP)) ++last;
    int size = last - first + 1;
    for (int k = 1; k < size; ++k) {
        // Adding size lifts a negative remainder: in a group of 3, going back from offset 0 gives
        // (-1 + 3) % 3 = 2.
        int offset = ((current - first + (forward ? k : -k)) % size + size) % size;
        if (CanFocus(items[size_t(first + offset)])) return first + offset;
    }
    return current;
}

}  // namespace pm::win
