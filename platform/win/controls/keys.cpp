/*
 * Sends keys a control leaves unused to its notify target, answering FALSE at the desktop.
 */
#include "win/controls/keys.h"

#include "win/controls/look.h"

namespace pm::win {

MRESULT PassKeyToOwner(HWND hwnd, MPARAM mp1, MPARAM mp2) {
    HWND target = look::NotifyTarget(hwnd);
    if (!target || target == HWND_DESKTOP) return MRFROMLONG(FALSE);
    return WinSendMsg(target, WM_CHAR, mp1, mp2);
}

}  // namespace pm::win
