// Reading WM_CHAR parameters, and handing keys a control does not use on to
// its owner, which is how they reach a dialog.
#pragma once

#include "pm.h"

namespace pm::win {

struct KeyInfo {
    USHORT flags;
    USHORT vk;  // 0 without KC_VIRTUALKEY
    USHORT ch;  // 0 without KC_CHAR
    bool up, alt, ctrl, shift;
};

inline KeyInfo ReadKey(MPARAM mp1, MPARAM mp2) {
    USHORT flags = SHORT1FROMMP(mp1);
    return KeyInfo{flags,
                   USHORT((flags & KC_VIRTUALKEY) ? SHORT2FROMMP(mp2) : 0),
                   USHORT((flags & KC_CHAR) ? SHORT1FROMMP(mp2) : 0),
                   (flags & KC_KEYUP) != 0,
                   (flags & KC_ALT) != 0,
                   (flags & KC_CTRL) != 0,
                   (flags & KC_SHIFT) != 0};
}

MRESULT PassKeyToOwner(HWND hwnd, MPARAM mp1, MPARAM mp2);

}  // namespace pm::win
