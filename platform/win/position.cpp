// Position, size, z-order, visibility and enabling of windows.
#include "display/display.h"
#include "win/system.h"

using namespace pm::win;

namespace {

RECTL ScreenRect(HWND hwnd, const Window& w) {
    POINTL o = ScreenOrigin(hwnd);
    return RECTL{o.x, o.y, o.x + w.cx, o.y + w.cy};
}

bool ValidBehind(const Window& w, HWND behind) {
    if (behind == HWND_TOP || behind == HWND_BOTTOM) return true;
    Window* b = FindQuiet(behind);
    return b && b->parent == w.parent;
}

}  // namespace

namespace pm::win {

void SetMinimized(HWND hwnd, bool minimized, bool tellDisplay) {
    Window* w = FindQuiet(hwnd);
    if (!w || !IsTopLevel(*w) || w->minimized == minimized) return;
    if (minimized) DamageWindow(hwnd);
    w->minimized = minimized;
    if (!minimized) DamageWindow(hwnd);
    if (tellDisplay && (w->frameFlags & FCF_TASKLIST))
        if (display::Display* d = display::Current()) minimized ? d->Minimize() : d->Restore();
}

HWND HitTest(HWND parent, POINTL p, bool children) {
    for (HWND h : ChildList(parent)) {
        Window* w = FindQuiet(h);
        if (!w || !(w->style & WS_VISIBLE) || w->minimized) continue;
        if (p.x < w->x || p.y < w->y || p.x >= w->x + w->cx || p.y >= w->y + w->cy) continue;
        if (!children) return h;
        HWND inner = HitTest(h, POINTL{p.x - w->x, p.y - w->y}, true);
        return inner ? inner : h;
    }
    return 0;
}

}  // namespace pm::win

BOOL WinSetWindowPos(HWND hwnd, HWND hwndInsertBehind, LONG x, LONG y, LONG cx, LONG cy, ULONG fl) {
    Lock lock(Sys().mutex);
    Window* w = Find(hwnd);
    if (!w) return FALSE;
    if ((fl & SWP_ZORDER) && !ValidBehind(*w, hwndInsertBehind)) {
        pm::SetLastError(PMERR_INVALID_HWND);
        return FALSE;
    }
    const LONG oldCx = w->cx, oldCy = w->cy;
    const bool shownBefore = IsShown(hwnd);
    const RECTL oldRect = RECTL{w->x, w->y, w->x + w->cx, w->y + w->cy};
    const RECTL oldScreen = ScreenRect(hwnd, *w);
    const ULONG oldStyle = w->style;

    if (fl & SWP_ZORDER) RestackChild(hwnd, hwndInsertBehind);
    if (fl & SWP_SIZE) {
        w->cx = std::max<LONG>(cx, 0);
        w->cy = std::max<LONG>(cy, 0);
    }
    if (fl & SWP_MOVE) {
        w->x = x;
        w->y = y;
    }
    if (fl & SWP_SHOW) w->style |= WS_VISIBLE;
    if (fl & SWP_HIDE) w->style &= ~WS_VISIBLE;
    if (fl & SWP_MINIMIZE) SetMinimized(hwnd, true, true);
    if (fl & SWP_RESTORE) SetMinimized(hwnd, false, true);

    const bool sized = w->cx != oldCx || w->cy != oldCy;
    const bool moved = w->x != oldRect.xLeft || w->y != oldRect.yBottom;
    const bool shownNow = IsShown(hwnd);
    const bool changed = sized || moved || (fl & SWP_ZORDER) || shownNow != shownBefore;
    if (IsTopLevel(*w)) {
        if (sized) AllocateBacking(*w);
        if (changed && shownBefore) DamageScreen(oldScreen);
        if (changed && shownNow) DamageWindow(hwnd);
    } else if (changed) {
        // A child lives in its top-level window's surface: what it covered and
        // where it is now are painted again.
        if (shownBefore) InvalidateLocked(w->parent, &oldRect, true);
        if (shownNow) InvalidateLocked(hwnd, nullptr, true);
    }
    if (sized && ((w->classStyle & CS_SIZEREDRAW) || IsTopLevel(*w))) InvalidateLocked(hwnd, nullptr, true);
    if (shownNow && !shownBefore) InvalidateLocked(hwnd, nullptr, true);
    const bool moveNotify = moved && (w->classStyle & CS_MOVENOTIFY);
    const bool visibilityChanged = (oldStyle ^ w->style) & WS_VISIBLE;
    const bool showing = w->style & WS_VISIBLE;
    const bool wasActive = Sys().active == hwnd;
    lock.unlock();

    if (sized) WinSendMsg(hwnd, WM_SIZE, MPFROM2SHORT(oldCx, oldCy), MPFROM2SHORT(cx, cy));
    if (moveNotify) WinSendMsg(hwnd, WM_MOVE, nullptr, nullptr);
    if (visibilityChanged) WinSendMsg(hwnd, WM_SHOW, MPFROMSHORT(showing), nullptr);
    if (fl & SWP_ACTIVATE) {
        lock.lock();
        HWND top = TopLevelOf(hwnd);
        lock.unlock();
        if (top) Activate(top);
    }
    if (((fl & SWP_HIDE) || (fl & SWP_MINIMIZE)) && wasActive) ActivateNext(0);
    return TRUE;
}

BOOL WinQueryWindowPos(HWND hwnd, PSWP pswp) {
    Lock lock(Sys().mutex);
    Window* w = Find(hwnd);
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
    const std::vector<HWND>& list = ChildList(w->parent);
    auto it = std::find(list.begin(), list.end(), hwnd);
    pswp->hwndInsertBehind = (it == list.begin() || it == list.end()) ? HWND_TOP : *(it - 1);
    return TRUE;
}

BOOL WinQueryWindowRect(HWND hwnd, PRECTL prclDest) {
    Lock lock(Sys().mutex);
    if (hwnd == HWND_DESKTOP) {
        pm::display::Display* d = pm::display::Current();
        if (prclDest) *prclDest = RECTL{0, 0, d ? d->Width() : 0, d ? d->Height() : 0};
        return prclDest != nullptr;
    }
    Window* w = Find(hwnd);
    if (!w) return FALSE;
    if (!prclDest) {
        pm::SetLastError(PMERR_INVALID_PARAMETERS);
        return FALSE;
    }
    *prclDest = RECTL{0, 0, w->cx, w->cy};
    return TRUE;
}

BOOL WinShowWindow(HWND hwnd, BOOL fShow) { return WinSetWindowPos(hwnd, 0, 0, 0, 0, 0, fShow ? SWP_SHOW : SWP_HIDE); }

BOOL WinIsWindowVisible(HWND hwnd) {
    Lock lock(Sys().mutex);
    for (Window* w = Find(hwnd); w; w = FindQuiet(w->parent)) {
        if (!(w->style & WS_VISIBLE)) return FALSE;
        if (w->parent == HWND_DESKTOP) return TRUE;
        if (w->parent == HWND_OBJECT) return FALSE;
    }
    return FALSE;
}

BOOL WinEnableWindow(HWND hwnd, BOOL fEnable) {
    Lock lock(Sys().mutex);
    Window* w = Find(hwnd);
    if (!w) return FALSE;
    const bool was = !(w->style & WS_DISABLED);
    if (fEnable)
        w->style &= ~WS_DISABLED;
    else
        w->style |= WS_DISABLED;
    if (was != bool(fEnable)) InvalidateLocked(hwnd, nullptr, true);
    lock.unlock();
    if (was != bool(fEnable)) WinSendMsg(hwnd, WM_ENABLE, MPFROMSHORT(fEnable ? TRUE : FALSE), nullptr);
    return TRUE;
}

BOOL WinIsWindowEnabled(HWND hwnd) {
    Lock lock(Sys().mutex);
    Window* w = Find(hwnd);
    return w && !(w->style & WS_DISABLED);
}

BOOL WinMapWindowPoints(HWND hwndFrom, HWND hwndTo, PPOINTL prgptl, LONG cwpt) {
    Lock lock(Sys().mutex);
    auto origin = [](HWND h, POINTL* o) {
        if (h == HWND_DESKTOP) {
            *o = POINTL{0, 0};
            return true;
        }
        if (!Find(h)) return false;
        *o = ScreenOrigin(h);
        return true;
    };
    POINTL from, to;
    if (!origin(hwndFrom, &from) || !origin(hwndTo, &to)) return FALSE;
    if (cwpt < 0 || (cwpt > 0 && !prgptl)) {
        pm::SetLastError(PMERR_INVALID_PARAMETERS);
        return FALSE;
    }
    for (LONG i = 0; i < cwpt; ++i) {
        prgptl[i].x += from.x - to.x;
        prgptl[i].y += from.y - to.y;
    }
    return TRUE;
}

HWND WinWindowFromPoint(HWND hwnd, PPOINTL pptl, BOOL fChildren) {
    Lock lock(Sys().mutex);
    if (!pptl) {
        pm::SetLastError(PMERR_INVALID_PARAMETERS);
        return 0;
    }
    if (hwnd == HWND_DESKTOP) {
        HWND hit = HitTest(HWND_DESKTOP, *pptl, fChildren);
        return hit ? hit : HWND_DESKTOP;
    }
    Window* w = Find(hwnd);
    if (!w) return 0;
    if (pptl->x < 0 || pptl->y < 0 || pptl->x >= w->cx || pptl->y >= w->cy) return 0;
    HWND hit = HitTest(hwnd, *pptl, fChildren);
    return hit ? hit : hwnd;
}
