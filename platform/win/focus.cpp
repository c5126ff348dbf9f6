// The active top-level window, the keyboard focus and the pointer capture.
#include "win/system.h"

using namespace pm::win;

namespace {

bool IsWithin(HWND hwnd, HWND ancestor) {
    for (Window* w = FindQuiet(hwnd); w; w = FindQuiet(w->parent)) {
        if (hwnd == ancestor) return true;
        hwnd = w->parent;
    }
    return false;
}

}  // namespace

namespace pm::win {

void Activate(HWND top) {
    Lock lock(Sys().mutex);
    Window* w = FindQuiet(top);
    if (!w || !IsTopLevel(*w) || Sys().active == top) return;
    const HWND old = Sys().active;
    Sys().active = top;
    HWND focus = Sys().focus;
    HWND restore = IsWithin(w->lastFocus, top) ? w->lastFocus : top;
    lock.unlock();
    if (old) WinSendMsg(old, WM_ACTIVATE, MPFROMSHORT(FALSE), MPFROMHWND(top));
    WinSendMsg(top, WM_ACTIVATE, MPFROMSHORT(TRUE), MPFROMHWND(old));
    lock.lock();
    focus = Sys().focus;
    const bool focusInside = IsWithin(focus, top);
    lock.unlock();
    if (!focusInside) WinSetFocus(HWND_DESKTOP, restore);
}

void ActivateNext(HWND preferred) {
    Lock lock(Sys().mutex);
    HWND next = 0;
    if (preferred && IsShown(preferred) && TopLevelOf(preferred) == preferred) next = preferred;
    for (HWND h : Sys().desktop) {
        if (next) break;
        if (IsShown(h)) next = h;
    }
    if (Sys().active && FindQuiet(Sys().active)) return;  // something took over meanwhile
    Sys().active = 0;
    lock.unlock();
    if (next) Activate(next);
}

void ForgetWindow(HWND hwnd) {
    System& s = Sys();
    if (s.focus == hwnd) s.focus = 0;
    if (s.active == hwnd) s.active = 0;
    if (s.capture == hwnd) s.capture = 0;
}

}  // namespace pm::win

BOOL WinSetFocus(HWND, HWND hwndSetFocus) {
    Lock lock(Sys().mutex);
    if (hwndSetFocus == HWND_DESKTOP) hwndSetFocus = 0;
    Window* w = nullptr;
    if (hwndSetFocus && !(w = Find(hwndSetFocus))) return FALSE;
    const HWND old = Sys().focus;
    if (old == hwndSetFocus) return TRUE;
    const HWND top = hwndSetFocus ? TopLevelOf(hwndSetFocus) : 0;
    lock.unlock();
    if (top && top != Sys().active) Activate(top);  // Activate may set a focus of its own; ours wins
    lock.lock();
    const HWND previous = Sys().focus;
    Sys().focus = hwndSetFocus;
    if (Window* t = FindQuiet(top)) t->lastFocus = hwndSetFocus;
    lock.unlock();
    if (previous && previous != hwndSetFocus)
        WinSendMsg(previous, WM_SETFOCUS, MPFROMHWND(hwndSetFocus), MPFROMSHORT(FALSE));
    if (hwndSetFocus && previous != hwndSetFocus)
        WinSendMsg(hwndSetFocus, WM_SETFOCUS, MPFROMHWND(previous), MPFROMSHORT(TRUE));
    return TRUE;
}

HWND WinQueryFocus(HWND) {
    Lock lock(Sys().mutex);
    return Sys().focus;
}

HWND WinQueryActiveWindow(HWND) {
    Lock lock(Sys().mutex);
    return Sys().active;
}

BOOL WinSetActiveWindow(HWND, HWND hwnd) {
    Lock lock(Sys().mutex);
    if (!Find(hwnd)) return FALSE;
    HWND top = TopLevelOf(hwnd);
    lock.unlock();
    if (top) Activate(top);
    return TRUE;
}

BOOL WinSetCapture(HWND, HWND hwnd) {
    Lock lock(Sys().mutex);
    if (hwnd == HWND_DESKTOP) hwnd = 0;
    if (hwnd && !Find(hwnd)) return FALSE;
    Sys().capture = hwnd;
    return TRUE;
}

HWND WinQueryCapture(HWND) {
    Lock lock(Sys().mutex);
    return Sys().capture;
}
