#include "core/prgdata.h"
#include "ui/ui.h"

// Flips one attribute bit of a menu-bar item when it is not already as wanted.
static MRESULT ChangeItemAttr(USHORT id, USHORT mask, BOOL wantSet) {
    MPARAM mp1 = MPFROM2SHORT(id, TRUE);
    MRESULT reply = WinSendMsg(pPrgData->hwndMenu, MM_QUERYITEMATTR, mp1, MPFROMSHORT(mask));
    USHORT attr = SHORT1FROMMR(reply);
    BOOL isSet = (attr & mask) != 0;
    if (isSet == wantSet) return reply;
    return WinSendMsg(pPrgData->hwndMenu, MM_SETITEMATTR, mp1, MPFROM2SHORT(mask, attr ^ mask));
}

MRESULT EnableTheOption(USHORT id) { return ChangeItemAttr(id, MIA_DISABLED, FALSE); }
MRESULT DisableTheOption(USHORT id) { return ChangeItemAttr(id, MIA_DISABLED, TRUE); }
MRESULT SelectTheOption(USHORT id) { return ChangeItemAttr(id, MIA_CHECKED, TRUE); }
MRESULT DeselectTheOption(USHORT id) { return ChangeItemAttr(id, MIA_CHECKED, FALSE); }

// flag selects how item is read: any of the bits of MM_ITEMIDFROMPOSITION
// (pass that message number) means a position, 0 or TRUE an item id.
MRESULT SetMenuItemText(HWND menu, USHORT item, PSZ text, USHORT flag) {
    if (flag & MM_ITEMIDFROMPOSITION)
        item = SHORT1FROMMR(WinSendMsg(menu, MM_ITEMIDFROMPOSITION, MPFROM2SHORT(item, 0), MPVOID));
    return WinSendMsg(menu, MM_SETITEMTEXT, MPFROM2SHORT(item, 0), MPFROMP(text));
}
