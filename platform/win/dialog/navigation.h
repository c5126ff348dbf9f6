// Where the dialog keys move the focus, over the controls in template order.
#pragma once

#include <vector>

#include "pm.h"

namespace pm::win {

struct NavItem {
    ULONG style;    // WS_TABSTOP, WS_GROUP, WS_VISIBLE, WS_DISABLED
    ULONG dlgCode;  // DLGC_* the control answers
};

// The first control Tab stops at; -1 when none.
int FirstTabStop(const std::vector<NavItem>& items);
// The next (or previous) tab stop after current, wrapping; current when it is the only one.
int NextTabStop(const std::vector<NavItem>& items, int current, bool forward);
// The next (or previous) control in current's group, wrapping within it.
int NextInGroup(const std::vector<NavItem>& items, int current, bool forward);

}  // namespace pm::win
