// The active top-level window, the keyboard focus and the pointer capture.
#include "win/system.h"

using namespace pm::win;

namespace {

// Climbs the parent chain from hwnd. A window counts as within itself, and a chain that ends
// before ancestor is met gives false.
bool IsWithin(const Held& lock, HWND hwnd, HWND ancestor) {
    for (Window* w = FindQuiet(lock, hwnd); w; w = FindQuiet(lock, w->parent)) {
        if (hwnd == ancestor) return true;
        hwnd = w->parent;
    }
    return false;
}

}  // namespace

namespace pm::win {

// Records the new active window before any message goes out, so a handler that activates the same
// window again returns at once. The lock is dropped around each send because window procedures run
// without it.
void Activate(HWND top) {
    HWND old = 0, restore = 0;
    {
        Held lock;
        Window* w = FindQuiet(lock, top);
        if (!w || !IsTopLevel(*w) || lock->active == top) return;
        old = lock->active;
        lock->active = top;
        // The remembered focus window may have been destroyed or moved elsewhere since, so it is
        // used only while it still lies under top.
        restore = IsWithin(lock, w->lastFocus, top) ? w->lastFocus : top;
    }
    if (old) WinSendMsg(old, WM_ACTIVATE, MPFROMSHORT(FALSE), MPFROMHWND(top));
    WinSendMsg(top, WM_ACTIVATE, MPFROMSHORT(TRUE), MPFROMHWND(old));
    bool focusInside;
    {
        Held lock;
        // Looked up afresh: a WM_ACTIVATE handler may already have put the focus inside, and that
        // choice is kept.
        focusInside = IsWithin(lock, lock->focus, top);
    }
    if (!focusInside) WinSetFocus(HWND_DESKTOP, restore);
}

void ActivateNext(HWND preferred) {
    HWND next = 0;
    {
        Held lock;
        if (!lock) return;
        if (preferred && IsShown(lock, preferred) && TopLevelOf(lock, preferred) == preferred) next = preferred;
        for (HWND h : lock->desktop) {
            if (next) break;
            if (IsShown(lock, h)) next = h;
        }
        // An active window that still exists stays active; only a vacant or stale entry is
        // replaced.
        if (lock->active && FindQuiet(lock, lock->active)) return;  // something took over meanwhile
        lock->active = 0;
    }
    if (next) Activate(next);
}

// Clears the references by hand and sends no messages, so it can run with the caller's lock held.
void ForgetWindow(const Held& lock, HWND hwnd) {
    System& s = *lock;
    if (s.focus == hwnd) s.focus = 0;
    if (s.active == hwnd) s.active = 0;
    if (s.capture == hwnd) s.capture = 0;
    DropTimers(lock, hwnd, 0);
}

}  // namespace pm::win

BOOL WinSetFocus(HWND, HWND hwndSetFocus) {
    if (hwndSetFocus == HWND_DESKTOP) hwndSetFocus = 0;
    HWND top = 0;
    bool activate = false;
    {
        Held lock;
        if (hwndSetFocus && !Find(lock, hwndSetFocus)) return FALSE;
        if (!lock || lock->focus == hwndSetFocus) return TRUE;
        top = hwndSetFocus ? TopLevelOf(lock, hwndSetFocus) : 0;
        // When Activate calls back here to restore a focus, top is already active, so this is
        // false and the recursion ends.
        activate = top && top != lock->active;
    }
    if (activate) Activate(top);  // Activate may set a focus of its own; ours wins
    HWND previous = 0;
    {
        Held lock;
        if (!lock) return TRUE;
        // Read again, since Activate's handlers can have moved the focus while the lock was free.
        previous = lock->focus;
        lock->focus = hwndSetFocus;
        // Remembered per top-level window; Activate restores it later.
        if (Window* t = FindQuiet(lock, top)) t->lastFocus = hwndSetFocus;
    }
    if (previous && previous != hwndSetFocus)
        WinSendMsg(previous, WM_SETFOCUS, MPFROMHWND(hwndSetFocus), MPFROMSHORT(FALSE));
    if (hwndSetFocus && previous != hwndSetFocus)
        WinSendMsg(hwndSetFocus, WM_SETFOCUS, MPFROMHWND(previous), MPFROMSHORT(TRUE));
    return TRUE;
}

HWND WinQueryFocus(HWND) {
    Held lock;
    return lock ? lock->focus : 0;
}

HWND WinQueryActiveWindow(HWND) {
    Held lock;
    return lock ? lock->active : 0;
}

BOOL WinSetActiveWindow(HWND, HWND hwnd) {
    HWND top = 0;
    {
        Held lock;
        if (!Find(lock, hwnd)) return FALSE;
        // A child is accepted too: its top-level window is the one activated.
        top = TopLevelOf(lock, hwnd);
    }
    if (top) Activate(top);
    return TRUE;
}

BOOL WinSetCapture(HWND, HWND hwnd) {
    // The desktop handle stands for no window, so passing it releases the capture.
    if (hwnd == HWND_DESKTOP) hwnd = 0;
    Held lock;
    if (hwnd && !Find(lock, hwnd)) return FALSE;
    if (!lock) return FALSE;
    lock->capture = hwnd;
    return TRUE;
}

HWND WinQueryCapture(HWND) {
    Held lock;
    return lock ? lock->capture : 0;
}
