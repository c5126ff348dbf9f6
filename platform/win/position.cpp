// Position, size, z-order, visibility and enabling of windows.
#include "display/display.h"
#include "win/system.h"

using namespace pm::win;

namespace {

// Z-order is the order of handles in one parent's child list, so a window can only go behind a
// sibling. HWND_TOP and HWND_BOTTOM name places in that list and pass without a lookup.
bool ValidBehind(const Held& lock, const Window& w, HWND behind) {
    if (behind == HWND_TOP || behind == HWND_BOTTOM) return true;
    Window* b = FindQuiet(lock, behind);
    return b && b->parent == w.parent;
}

}  // namespace

namespace pm::win {

// Does nothing for a dead handle, a child window or a state that already holds, so the display is
// not told twice. With tellDisplay false only the record and the damage change.
void SetMinimized(const Held& lock, HWND hwnd, bool minimized, bool tellDisplay) {
    Window* w = FindQuiet(lock, hwnd);
    if (!w || !IsTopLevel(*w) || w->minimized == minimized) return;
    // The damage is noted while the window still counts as shown: before the flag is set when
    // minimising, after it is cleared when restoring.
    if (minimized) DamageWindow(lock, hwnd);
    w->minimized = minimized;
    if (!minimized) DamageWindow(lock, hwnd);
    if (tellDisplay && (w->frameFlags & FCF_TASKLIST))
        if (auto d = display::Current()) minimized ? d->Minimize() : d->Restore();
}

// Siblings are tried front first, so the first one containing the point hides those behind it. The
// point is turned into that child's own coordinates before descending; if nothing deeper is hit
// the child itself is the answer, and 0 means nothing under parent was hit.
HWND HitTest(const Held& lock, HWND parent, POINTL p, bool children) {
    for (HWND h : ChildList(lock, parent)) {
        Window* w = FindQuiet(lock, h);
        if (!w || !(w->style & WS_VISIBLE) || w->minimized) continue;
        if (!Contains(w->InParent(), p)) continue;
        if (!children) return h;
        HWND inner = HitTest(lock, h, w->FromParent(p), true);
        return inner ? inner : h;
    }
    return 0;
}

}  // namespace pm::win

// Works in two phases: under the lock the record is changed and the repainting noted, then the
// lock is released and the window is told what changed.
BOOL WinSetWindowPos(HWND hwnd, HWND hwndInsertBehind, LONG x, LONG y, LONG cx, LONG cy, ULONG fl) {
    Held lock;
    Window* w = Find(lock, hwnd);
    if (!w) return FALSE;
    // Checked before a field is touched, so a refused call leaves the window as it was.
    if ((fl & SWP_ZORDER) && !ValidBehind(lock, *w, hwndInsertBehind)) {
        pm::SetLastError(PMERR_INVALID_HWND);
        return FALSE;
    }
    const LONG oldCx = w->cx, oldCy = w->cy;
    const bool shownBefore = IsShown(lock, hwnd);
    const RECTL oldRect = w->InParent();  // for a top-level window on the screen
    const ULONG oldStyle = w->style;

    if (fl & SWP_ZORDER) RestackChild(lock, hwnd, hwndInsertBehind);
    if (fl & SWP_SIZE) {
        w->cx = std::max<LONG>(cx, 0);
        w->cy = std::max<LONG>(cy, 0);
    }
    if (fl & SWP_MOVE) {
        w->x = x;
        w->y = y;
    }
    // Where both flags of a pair are given the later test wins: SWP_SHOW with SWP_HIDE ends
    // hidden, SWP_MINIMIZE with SWP_RESTORE ends restored.
    if (fl & SWP_SHOW) w->style |= WS_VISIBLE;
    if (fl & SWP_HIDE) w->style &= ~WS_VISIBLE;
    if (fl & SWP_MINIMIZE) SetMinimized(lock, hwnd, true, true);
    if (fl & SWP_RESTORE) SetMinimized(lock, hwnd, false, true);

    // Compared with the old values instead of read from the flags: a 200 by 100 window set to 200
    // by 100 again is not sized and gets no WM_SIZE.
    const bool sized = w->cx != oldCx || w->cy != oldCy;
    const bool moved = w->x != oldRect.xLeft || w->y != oldRect.yBottom;
    const bool shownNow = IsShown(lock, hwnd);
    const bool changed = sized || moved || (fl & SWP_ZORDER) || shownNow != shownBefore;
    // Only a window that owns a surface needs one of the new size; other children draw into an
    // ancestor's.
    if (sized && (IsTopLevel(*w) || w->magnified)) AllocateBacking(*w);
    if (IsTopLevel(*w)) {
        if (changed && shownBefore) DamageScreen(lock, oldRect);
        if (changed && shownNow) DamageWindow(lock, hwnd);
    } else if (changed) {
        // A child lives in its top-level window's surface (a magnified one's
        // pels reach it from its own): what it covered and where it is now
        // are painted again.
        if (shownBefore) InvalidateLocked(lock, w->parent, &oldRect, true);
        if (shownNow) InvalidateLocked(lock, hwnd, nullptr, true);
    }
    // A resized top-level window may have a new, empty surface, so it is painted in full whatever
    // its class style.
    if (sized && ((w->classStyle & CS_SIZEREDRAW) || IsTopLevel(*w))) InvalidateLocked(lock, hwnd, nullptr, true);
    if (shownNow && !shownBefore) InvalidateLocked(lock, hwnd, nullptr, true);
    // What the steps after Unlock need is read now: once procedures run the window may be
    // destroyed, and w must not be used.
    const bool moveNotify = moved && (w->classStyle & CS_MOVENOTIFY);
    // Looks at the window's own bit, not at IsShown, so a child under a hidden parent gets WM_SHOW
    // too.
    const bool visibilityChanged = (oldStyle ^ w->style) & WS_VISIBLE;
    const bool showing = w->style & WS_VISIBLE;
    const bool wasActive = lock->active == hwnd;
    const HWND top = (fl & SWP_ACTIVATE) ? TopLevelOf(lock, hwnd) : 0;
    lock.Unlock();

    if (sized) WinSendMsg(hwnd, WM_SIZE, MPFROM2SHORT(oldCx, oldCy), MPFROM2SHORT(cx, cy));
    if (moveNotify) WinSendMsg(hwnd, WM_MOVE, nullptr, nullptr);
    if (visibilityChanged) WinSendMsg(hwnd, WM_SHOW, MPFROMSHORT(showing), nullptr);
    if (top) Activate(top);
    if (((fl & SWP_HIDE) || (fl & SWP_MINIMIZE)) && wasActive) ActivateNext(0);
    return TRUE;
}

BOOL WinQueryWindowPos(HWND hwnd, PSWP pswp) {
    Held lock;
    Window* w = Find(lock, hwnd);
    if (!w) return FALSE;
    if (!pswp) {
        pm::SetLastError(PMERR_INVALID_PARAMETERS);
        return FALSE;
    }
    *pswp = SWP{};
    pswp->fl = (w->minimized ? SWP_MINIMIZE : 0) | ((w->style & WS_VISIBLE) ? SWP_SHOW : SWP_HIDE);
    pswp->x = w->x;
    pswp->y = w->y;
    pswp->cx = w->cx;
    pswp->cy = w->cy;
    pswp->hwnd = hwnd;
    const std::vector<HWND>& list = ChildList(lock, w->parent);
    auto it = std::find(list.begin(), list.end(), hwnd);
    // The list runs front first, so the entry before this one is the sibling it lies behind: in A,
    // B, C the answer for B is A, while A gets HWND_TOP.
    pswp->hwndInsertBehind = (it == list.begin() || it == list.end()) ? HWND_TOP : *(it - 1);
    return TRUE;
}

BOOL WinQueryWindowRect(HWND hwnd, PRECTL prclDest) {
    Held lock;
    // Answered before Find, as the desktop has no window record; without a display its size is 0
    // by 0.
    if (hwnd == HWND_DESKTOP) {
        auto d = pm::display::Current();
        if (prclDest) *prclDest = RECTL{0, 0, d ? d->Width() : 0, d ? d->Height() : 0};
        return prclDest != nullptr;
    }
    Window* w = Find(lock, hwnd);
    if (!w) return FALSE;
    if (!prclDest) {
        pm::SetLastError(PMERR_INVALID_PARAMETERS);
        return FALSE;
    }
    *prclDest = w->Area();
    return TRUE;
}

// The zeros are not applied, because no SWP_MOVE, SWP_SIZE or SWP_ZORDER goes with them.
BOOL WinShowWindow(HWND hwnd, BOOL fShow) { return WinSetWindowPos(hwnd, 0, 0, 0, 0, 0, fShow ? SWP_SHOW : SWP_HIDE); }

// Climbs to the desktop and needs WS_VISIBLE at each step. Unlike IsShown it leaves minimising
// out, so a minimised window can still be visible here.
BOOL WinIsWindowVisible(HWND hwnd) {
    Held lock;
    for (Window* w = Find(lock, hwnd); w; w = FindQuiet(lock, w->parent)) {
        if (!(w->style & WS_VISIBLE)) return FALSE;
        if (w->parent == HWND_DESKTOP) return TRUE;
        if (w->parent == HWND_OBJECT) return FALSE;
    }
    return FALSE;
}

BOOL WinEnableWindow(HWND hwnd, BOOL fEnable) {
    Held lock;
    Window* w = Find(lock, hwnd);
    if (!w) return FALSE;
    const bool was = !(w->style & WS_DISABLED);
    if (fEnable)
        w->style &= ~WS_DISABLED;
    else
        w->style |= WS_DISABLED;
    // Nothing is repainted here: a window whose look follows its state
    // repaints itself on WM_ENABLE; its children keep theirs.
    lock.Unlock();
    // Sent only on a real change; bool() makes a nonzero fEnable such as 2 compare equal to true.
    if (was != bool(fEnable)) WinSendMsg(hwnd, WM_ENABLE, MPFROMSHORT(fEnable ? TRUE : FALSE), nullptr);
    return TRUE;
}

// Tests the window's own bit only: a child of a disabled parent can still count as enabled.
BOOL WinIsWindowEnabled(HWND hwnd) {
    Held lock;
    Window* w = Find(lock, hwnd);
    return w && !(w->style & WS_DISABLED);
}

BOOL WinMapWindowPoints(HWND hwndFrom, HWND hwndTo, PPOINTL prgptl, LONG cwpt) {
    Held lock;
    if ((hwndFrom != HWND_DESKTOP && !Find(lock, hwndFrom)) || (hwndTo != HWND_DESKTOP && !Find(lock, hwndTo)))
        return FALSE;
    // A null array is accepted when the count is 0.
    if (cwpt < 0 || (cwpt > 0 && !prgptl)) {
        pm::SetLastError(PMERR_INVALID_PARAMETERS);
        return FALSE;
    }
    // Through the screen, where a magnified window's pels are larger.
    for (LONG i = 0; i < cwpt; ++i) {
        const POINTL screen = hwndFrom == HWND_DESKTOP ? prgptl[i] : ToScreen(lock, hwndFrom, prgptl[i]);
        prgptl[i] = hwndTo == HWND_DESKTOP ? screen : FromScreen(lock, hwndTo, screen);
    }
    return TRUE;
}

HWND WinWindowFromPoint(HWND hwnd, PPOINTL pptl, BOOL fChildren) {
    Held lock;
    // Needed before the desktop case, where HitTest reads the top-level list through the token
    // without a lookup that would catch an empty one.
    if (!lock) {
        pm::SetLastError(PMERR_NOT_IN_A_PM_SESSION);
        return 0;
    }
    if (!pptl) {
        pm::SetLastError(PMERR_INVALID_PARAMETERS);
        return 0;
    }
    if (hwnd == HWND_DESKTOP) {
        HWND hit = HitTest(lock, HWND_DESKTOP, *pptl, fChildren);
        return hit ? hit : HWND_DESKTOP;
    }
    Window* w = Find(lock, hwnd);
    if (!w) return 0;
    // The point is in hwnd's own coordinates and the upper edges are outside: with cx 100, x may
    // be 0 to 99.
    if (pptl->x < 0 || pptl->y < 0 || pptl->x >= w->cx || pptl->y >= w->cy) return 0;
    HWND hit = HitTest(lock, hwnd, *pptl, fChildren);
    return hit ? hit : hwnd;
}
