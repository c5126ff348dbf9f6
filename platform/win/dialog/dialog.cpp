// Loading, running and ending dialogs, and the default dialog procedure.
#include "win/dialog/dialog.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "base/last_error.h"
#include "win/controls.h"
#include "win/controls/control_state.h"
#include "win/controls/keys.h"
#include "win/controls/look.h"
#include "win/controls/mnemonic.h"
#include "win/dialog/dialog_frame.h"
#include "win/dialog/dialog_module.h"
#include "win/dialog/navigation.h"
#include "win/dialog/units.h"
#include "win/system.h"

namespace pm::win {

namespace {

// Attached to the frame window. Having one is what makes a window a dialog: the functions below
// look it up first and treat a window without it as no dialog.
struct DialogState {
    PFNWP proc = nullptr;       // the dialog procedure
    PFNWP frameProc = nullptr;  // what the frame did before it became a dialog
    HMODULE hmod = NULLHANDLE;
    std::vector<HWND> controls;  // template order: the focus cycle
    bool dismissed = false;
    // Stays DID_ERROR until WinDismissDlg stores a result.
    ULONG result = DID_ERROR;
};

constexpr ControlStates<DialogState> dialogs;

MRESULT DialogWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    auto d = dialogs.Find(hwnd);
    // Messages that still come after WM_DESTROY find no state and get the plain frame behaviour.
    if (!d) return FrameProc(hwnd, msg, mp1, mp2);
    PFNWP proc = d->proc ? d->proc : WinDefDlgProc;
    MRESULT result = proc(hwnd, msg, mp1, mp2);
    // Dropped only after the procedure has run, so its WM_DESTROY handling can still use the
    // dialog.
    if (msg == WM_DESTROY) dialogs.Destroy(hwnd);
    return result;
}

// A fresh snapshot in the order of d.controls, so an index found in one is good for the other.
// Each control is asked for its code by message, so the current styles and button kinds count.
std::vector<NavItem> NavItems(const DialogState& d) {
    std::vector<NavItem> items;
    items.reserve(d.controls.size());
    for (HWND c : d.controls)
        items.push_back(NavItem{look::Style(c), ULONG(LONGFROMMR(WinSendMsg(c, WM_QUERYDLGCODE, MPVOID, MPVOID)))});
    return items;
}

// -1 when the focus is on no control of this dialog, for instance on the frame itself.
int FocusIndex(const DialogState& d) {
    HWND focus = WinQueryFocus(HWND_DESKTOP);
    auto it = std::find(d.controls.begin(), d.controls.end(), focus);
    return it == d.controls.end() ? -1 : int(it - d.controls.begin());
}

// An index outside the list leaves the focus where it is.
void FocusControl(const DialogState& d, int index) {
    if (index >= 0 && size_t(index) < d.controls.size()) WinSetFocus(HWND_DESKTOP, d.controls[size_t(index)]);
}

// True means the key is used up. Releases of the keys handled here are swallowed too, so they do
// not travel on to the frame.
bool DialogKey(HWND hwnd, DialogState& d, MPARAM mp1, MPARAM mp2) {
    KeyInfo key = ReadKey(mp1, mp2);
    if (!key.vk) return false;
    std::vector<NavItem> items = NavItems(d);
    int focus = FocusIndex(d);
    switch (key.vk) {
    case VK_TAB:
    case VK_BACKTAB:
        // Backwards is either VK_BACKTAB or Tab with Shift; only a plain Tab goes forward.
        if (!key.up) FocusControl(d, NextTabStop(items, focus, key.vk == VK_TAB && !key.shift));
        return true;
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN:
        // Arrows move within the focused control's group, so without a focused control they do
        // nothing.
        if (!key.up && focus >= 0)
            FocusControl(d, NextInGroup(items, focus, key.vk == VK_RIGHT || key.vk == VK_DOWN));
        return true;
    case VK_NEWLINE:
    case VK_ENTER: {
        if (key.up) return true;
        // A focused push button wins over the default one. Otherwise the first enabled default
        // button is clicked: with the focus in an entry field at 0 and the default at 3, target
        // becomes 3. With neither, the key is still used up.
        int target = focus >= 0 && (items[size_t(focus)].dlgCode & DLGC_PUSHBUTTON) ? focus : -1;
        for (size_t i = 0; target < 0 && i < items.size(); ++i)
            if ((items[i].dlgCode & DLGC_DEFAULT) && !(items[i].style & WS_DISABLED)) target = int(i);
        if (target >= 0) WinSendMsg(d.controls[size_t(target)], BM_CLICK, MPVOID, MPVOID);
        return true;
    }
    case VK_ESC:
        // Posted, so the dialog procedure sees the cancel only after this key has been dealt with.
        if (!key.up) WinPostMsg(hwnd, WM_COMMAND, MPFROMSHORT(DID_CANCEL), MPFROM2SHORT(CMDSRC_OTHER, FALSE));
        return true;
    default:
        return false;
    }
}

// A character naming a control's mnemonic presses that button, or for a
// label focuses the control after it.
bool MnemonicKey(DialogState& d, const KeyInfo& key) {
    // Only plain ASCII presses count. The letter is lowered here, so Shift makes no difference.
    if (!key.ch || key.ch > 0x7F || key.up || key.ctrl) return false;
    char want = static_cast<char>(std::tolower(key.ch));
    std::vector<NavItem> items = NavItems(d);
    for (size_t i = 0; i < d.controls.size(); ++i) {
        // Hidden and disabled controls are passed over, so a later one with the same letter can
        // answer. The first match in template order ends the search.
        if ((items[i].style & WS_DISABLED) || !(items[i].style & WS_VISIBLE)) continue;
        if (MnemonicOf(look::WindowText(d.controls[i])) != want) continue;
        if (items[i].dlgCode & DLGC_PUSHBUTTON) {
            WinSetFocus(HWND_DESKTOP, d.controls[i]);
            WinSendMsg(d.controls[i], BM_CLICK, MPVOID, MPVOID);
        } else if (items[i].dlgCode & DLGC_STATIC) {
            // The search starts at the label's own index, so the order of the template decides
            // which control a label belongs to.
            FocusControl(d, NextTabStop(items, int(i), true));
        } else {
            FocusControl(d, int(i));
        }
        return true;
    }
    return false;
}

// Every enabled top-level window of the thread but the dialog (and what it
// owns, such as its pull-downs) goes dark for input while it runs.
std::vector<HWND> DisableOthers(HWND dialog) {
    std::vector<HWND> disabled;
    for (HWND w : TopLevelWindowsOfThread()) {
        // Windows that were disabled already stay out of the list, because the caller enables
        // everything in it afterwards and they must remain disabled.
        if (w == dialog || WinQueryWindow(w, QW_OWNER) == dialog || !WinIsWindowEnabled(w)) continue;
        WinEnableWindow(w, FALSE);
        disabled.push_back(w);
    }
    return disabled;
}

}  // namespace

HMODULE DialogModule(HWND hwnd) {
    // Climbs the parents, so the innermost dialog answers, for a control as well as for the dialog
    // itself.
    for (HWND w = hwnd; w && w != HWND_DESKTOP && w != HWND_OBJECT; w = WinQueryWindow(w, QW_PARENT))
        if (auto d = dialogs.Find(w)) return d->hmod;
    return NULLHANDLE;
}

DialogLayout SpecFromTemplate(const pm::res::DialogTemplate& tmpl) {
    DialogUnits du = SystemDialogUnits();
    DialogLayout layout;
    // A std::string cannot be built from a null pointer, so missing text becomes empty, here and
    // for the items.
    layout.title = tmpl.text ? tmpl.text : "";
    layout.id = USHORT(tmpl.id);
    layout.style = tmpl.style;
    layout.frameFlags = tmpl.frameFlags;
    layout.rect = du.Rect(tmpl.x, tmpl.y, tmpl.cx, tmpl.cy);
    // The units count up to the title bar; the bar sits on top of them, so
    // the template's top row of controls stays clear of it.
    if (tmpl.frameFlags & FCF_TITLEBAR) layout.rect.yTop += WinQuerySysValue(HWND_DESKTOP, SV_CYTITLEBAR);
    // The items keep their order, which becomes the order of creation and of the focus cycle.
    for (const auto& item : tmpl.items)
        layout.controls.push_back(ControlLayout{item.cls, USHORT(item.id), item.text ? item.text : "", item.style,
                                            du.Rect(item.x, item.y, item.cx, item.cy)});
    return layout;
}

HWND CreateDialog(const DialogLayout& layout, HWND parent, HWND owner, PFNWP proc, HMODULE hmod, PVOID params) {
    HWND frame = CreateDialogFrame(layout, parent, owner);
    if (!frame) return NULLHANDLE;
    // The state must exist before the procedure is replaced: DialogWindowProc would find none and
    // pass the messages to FrameProc, past the dialog procedure.
    const auto dKept = dialogs.Create(frame);
    DialogState& d = *dKept;
    d.proc = proc;
    d.hmod = hmod;
    d.frameProc = SubclassDialogFrame(frame, DialogWindowProc);
    for (const ControlLayout& c : layout.controls) {
        // HWND_BOTTOM puts each control behind the ones before it, so the stacking follows the
        // template too.
        HWND hwnd = WinCreateWindow(frame, c.cls, c.text.c_str(), c.style, c.rect.xLeft, c.rect.yBottom,
                                    c.rect.xRight - c.rect.xLeft, c.rect.yTop - c.rect.yBottom, frame, HWND_BOTTOM,
                                    c.id, nullptr, nullptr);
        if (!hwnd) {
            // Takes the controls made so far with it, and the state through WM_DESTROY; d is not
            // valid after this.
            WinDestroyWindow(frame);
            return NULLHANDLE;
        }
        d.controls.push_back(hwnd);
    }
    int first = FirstTabStop(NavItems(d));
    HWND candidate = first >= 0 ? d.controls[size_t(first)] : NULLHANDLE;
    // All controls exist by now, so the procedure can fill them in. A nonzero reply says it has
    // set the focus itself, and the candidate is then not used.
    bool focusTaken = LONGFROMMR(WinSendMsg(frame, WM_INITDLG, MPFROMHWND(candidate), MPFROMP(params))) != 0;
    if (!dialogs.Find(frame)) return NULLHANDLE;  // the procedure destroyed it
    if (layout.style & WS_VISIBLE) WinShowWindow(frame, TRUE);
    if (!focusTaken) WinSetFocus(HWND_DESKTOP, candidate ? candidate : frame);
    return frame;
}

}  // namespace pm::win

using namespace pm::win;

HWND WinLoadDlg(HWND hwndParent, HWND hwndOwner, PFNWP pfnDlgProc, HMODULE hmod, ULONG idDlg, PVOID pCreateParams) {
    const pm::res::DialogTemplate* tmpl = pm::res::FindDialog(hmod, idDlg);
    if (!tmpl) {
        pm::SetLastError(PMERR_RESOURCE_NOT_FOUND);
        return NULLHANDLE;
    }
    return CreateDialog(SpecFromTemplate(*tmpl), hwndParent ? hwndParent : HWND_DESKTOP, hwndOwner, pfnDlgProc,
                        hmod, pCreateParams);
}

// Runs a message loop of its own until the dialog is dismissed or destroyed, or the session quits;
// the last two give DID_ERROR. A dismissed dialog is hidden, not destroyed: that is left to the
// caller.
ULONG WinProcessDlg(HWND hwndDlg) {
    if (!dialogs.Find(hwndDlg)) {
        pm::SetLastError(PMERR_INVALID_HWND);
        return DID_ERROR;
    }
    // Read before the dialog is shown and activated, since both change then.
    HWND focusBefore = WinQueryFocus(HWND_DESKTOP);
    HWND activeBefore = WinQueryActiveWindow(HWND_DESKTOP);
    if (!WinIsWindowVisible(hwndDlg)) WinShowWindow(hwndDlg, TRUE);
    if (WinQueryActiveWindow(HWND_DESKTOP) != hwndDlg) WinSetActiveWindow(HWND_DESKTOP, hwndDlg);
    std::vector<HWND> disabled = DisableOthers(hwndDlg);

    HAB hab = DialogAnchor(hwndDlg);
    QMSG qmsg{};
    ULONG result = DID_ERROR;
    for (;;) {
        // Looked up anew on each turn, because any message dispatched below may dismiss or destroy
        // the dialog. One dismissed before the loop, say during WM_INITDLG, ends here without
        // waiting for a message.
        auto d = dialogs.Find(hwndDlg);
        if (!d) break;  // destroyed while running
        if (d->dismissed) {
            result = d->result;
            break;
        }
        if (!WinGetMsg(hab, &qmsg, NULLHANDLE, 0, 0)) {
            // The session ends: the loop outside must see the quit too.
            WinPostMsg(NULLHANDLE, WM_QUIT, qmsg.mp1, qmsg.mp2);
            break;
        }
        WinDispatchMsg(hab, &qmsg);
    }

    // Comes before the activation below, so the window that gets it back can take input again.
    for (HWND w : disabled) WinEnableWindow(w, TRUE);
    if (auto d = dialogs.Find(hwndDlg)) {
        d->dismissed = false;  // it may run again
        WinShowWindow(hwndDlg, FALSE);
    }
    // Both windows may have been destroyed while the dialog ran. The focus goes back last, as
    // activating a window can move it.
    if (activeBefore && activeBefore != hwndDlg && WinIsWindow(hab, activeBefore))
        WinSetActiveWindow(HWND_DESKTOP, activeBefore);
    if (focusBefore && WinIsWindow(hab, focusBefore)) WinSetFocus(HWND_DESKTOP, focusBefore);
    return result;
}

ULONG WinDlgBox(HWND hwndParent, HWND hwndOwner, PFNWP pfnDlgProc, HMODULE hmod, ULONG idDlg, PVOID pCreateParams) {
    HWND dlg = WinLoadDlg(hwndParent, hwndOwner, pfnDlgProc, hmod, idDlg, pCreateParams);
    if (!dlg) return DID_ERROR;
    ULONG result = WinProcessDlg(dlg);
    WinDestroyWindow(dlg);
    return result;
}

// Only records the result and hides the window; WinProcessDlg sees the flag on its next turn and
// returns. For a second call before that, the later result counts.
BOOL WinDismissDlg(HWND hwndDlg, ULONG usResult) {
    auto d = dialogs.Find(hwndDlg);
    if (!d) {
        pm::SetLastError(PMERR_INVALID_HWND);
        return FALSE;
    }
    d->dismissed = true;
    d->result = usResult;
    WinShowWindow(hwndDlg, FALSE);
    // Wakes a modal loop that waits for a message after a dismissal from outside it.
    WinPostMsg(hwndDlg, WM_NULL, MPVOID, MPVOID);
    return TRUE;
}

namespace pm::win {

void DismissAllDialogs(ULONG result) {
    std::vector<HWND> topLevel;
    {
        // The list is copied and the lock released before anything is dismissed, since hiding
        // windows and posting messages enter the window system again and may change the list.
        Held lock;
        if (lock) topLevel = lock->desktop;
    }
    for (HWND h : topLevel)
        if (dialogs.Find(h)) WinDismissDlg(h, result);
}

}  // namespace pm::win

// The dialog procedure calls this for what it leaves alone. Messages not handled here go on to the
// frame's earlier procedure.
MRESULT WinDefDlgProc(HWND hwndDlg, ULONG msg, MPARAM mp1, MPARAM mp2) {
    auto d = dialogs.Find(hwndDlg);
    if (!d) return WinDefWindowProc(hwndDlg, msg, mp1, mp2);
    switch (msg) {
    case WM_INITDLG:
        return MRFROMLONG(FALSE);
    case WM_COMMAND:
        // The id of the control that sent the command becomes the result, so an unhandled button
        // press ends the dialog with its id.
        WinDismissDlg(hwndDlg, SHORT1FROMMP(mp1));
        return 0;
    case WM_CLOSE:
        // As Esc: the dialog procedure decides what cancel does.
        WinPostMsg(hwndDlg, WM_COMMAND, MPFROMSHORT(DID_CANCEL), MPFROM2SHORT(CMDSRC_OTHER, FALSE));
        return 0;
    case WM_CONTROL:
        return 0;
    case WM_CHAR:
        // Mnemonics are tried only when DialogKey declines. A key neither takes goes on to the
        // frame.
        if (DialogKey(hwndDlg, *d, mp1, mp2) || MnemonicKey(*d, ReadKey(mp1, mp2))) return MRFROMLONG(TRUE);
        break;
    default:
        break;
    }
    PFNWP frame = d->frameProc ? d->frameProc : FrameProc;
    return frame(hwndDlg, msg, mp1, mp2);
}

MRESULT WinSendDlgItemMsg(HWND hwndDlg, ULONG idItem, ULONG msg, MPARAM mp1, MPARAM mp2) {
    HWND item = WinWindowFromID(hwndDlg, idItem);
    return item ? WinSendMsg(item, msg, mp1, mp2) : MRFROMLONG(0);
}

BOOL WinSetDlgItemText(HWND hwndDlg, ULONG idItem, PCSZ pszText) {
    HWND item = WinWindowFromID(hwndDlg, idItem);
    return item ? WinSetWindowText(item, pszText) : FALSE;
}

ULONG WinQueryDlgItemText(HWND hwndDlg, ULONG idItem, LONG lMaxText, PSZ pszText) {
    HWND item = WinWindowFromID(hwndDlg, idItem);
    if (!item) {
        // A missing item still leaves an empty string, so the caller can read its buffer either
        // way.
        if (pszText && lMaxText > 0) pszText[0] = '\0';
        return 0;
    }
    return ULONG(WinQueryWindowText(item, lMaxText, pszText));
}
