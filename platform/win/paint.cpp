// Invalid areas, WM_PAINT's presentation spaces and the simple fill calls.
#include "gpi/target.h"
#include "win/compositor.h"
#include "win/system.h"

using namespace pm::win;

namespace {

// The part of a window its ancestors leave visible, in the coordinates of
// the window whose surface it draws into.
RECTL VisibleInOwner(const Held& lock, HWND hwnd) {
    Window* w = FindQuiet(lock, hwnd);
    POINTL o = OriginInOwner(lock, hwnd);
    RECTL r = Translate(w->Area(), o.x, o.y);
    // Such a window has a surface of its own, so its ancestors cut nothing here; Reach applies
    // their limits when the pels go up to the next surface.
    if (IsTopLevel(*w) || w->magnified) return r;
    for (HWND h = w->parent; Window* a = FindQuiet(lock, h); h = a->parent) {
        // This ancestor owns the surface, so its area is already in surface coordinates and needs
        // no shift. Ancestors above it draw into other surfaces.
        if (IsTopLevel(*a) || a->magnified) {
            r = Intersect(r, a->Area());
            break;
        }
        POINTL ao = OriginInOwner(lock, h);
        r = Intersect(r, Translate(a->Area(), ao.x, ao.y));
    }
    return r;
}

pm::Result<HPS> NewSpace(const Held& lock, HWND hwnd, RECTL area) {
    HWND owner = SurfaceOwner(lock, hwnd);
    Window* t = FindQuiet(lock, owner);
    POINTL origin = OriginInOwner(lock, hwnd);
    if (!t || !t->backing) {
        // Nothing shows, but the caller still gets a space to draw into.
        auto nowhere = std::make_shared<pm::Surface>(1, 1, pm::PixelFormat::Xrgb8888);
        return pm::gpi::CreateWindowPS(std::move(nowhere), POINTL{0, 0}, RECTL{0, 0, 0, 0});
    }
    // Both rectangles are in surface coordinates: area {0, 0, 50, 30} of a child at origin (10,
    // 20) becomes {10, 20, 60, 50} before the ancestors cut it.
    RECTL clip = Intersect(VisibleInOwner(lock, hwnd), Translate(area, origin.x, origin.y));
    return pm::gpi::CreateWindowPS(t->backing, origin, clip, owner);
}

// What a paint drew into a surface reaches the screen: a magnified window's
// pels copied, pel-doubled, into the surface it lies in, as far as its
// ancestors leave it visible, up to its top-level window's, whose part of
// the screen is composed again.
void Reach(const Held& lock, HWND owner, RECTL clip) {
    // On each turn clip is in the coordinates of owner's surface, and the end of the loop moves
    // both one surface up. The walk stops as soon as nothing is left of the clip or the owner is
    // not shown.
    for (Window* w = FindQuiet(lock, owner); w && !IsEmpty(clip) && IsShown(lock, owner); w = FindQuiet(lock, owner)) {
        if (IsTopLevel(*w)) {
            DamageScreen(lock, w->ToParent(clip));
            return;
        }
        const HWND up = SurfaceOwner(lock, w->parent);
        Window* u = FindQuiet(lock, up);
        if (!u || !u->backing || !w->backing || u->backing->Format() != w->backing->Format()) return;
        // ToParent takes the clip into the parent's coordinates, and o takes it from there into
        // the surface of up, since the parent need not own that surface itself.
        const POINTL o = OriginInOwner(lock, w->parent);
        const RECTL to = Intersect(Translate(w->ToParent(clip), o.x, o.y), VisibleInOwner(lock, w->parent));
        CopyScaled(u->backing->View(), to, *w->backing, POINTL{o.x + w->x, o.y + w->y}, w->scale);
        owner = up;
        clip = to;
    }
}

// A space on the window's top-level surface, clipped to 'area' (window coordinates).
HPS OpenSpace(const Held& lock, HWND hwnd, RECTL area) {
    auto hps = NewSpace(lock, hwnd, area);
    if (!hps) {
        pm::SetLastError(hps.Error());
        return NULLHANDLE;
    }
    return *hps;
}

BOOL CloseSpace(HPS hps) {
    auto released = pm::gpi::ReleaseWindowPS(hps);
    if (!released) {
        pm::SetLastError(released.Error());
        return FALSE;
    }
    // The lock is taken only after the release, and Reach looks the owner up again, so a window
    // that went away while it was drawn into ends the walk at once.
    Held lock;
    const auto [owner, clip] = *released;
    Reach(lock, owner, clip);
    return TRUE;
}

// Takes rect, in window coordinates, out of the update rectangle, or clears it whole when rect is
// null. Children are visited even when this window was valid, because each keeps its own update
// rectangle.
void ValidateLocked(const Held& lock, HWND hwnd, const RECTL* rect, bool children) {
    Window* w = FindQuiet(lock, hwnd);
    if (!w) return;
    if (w->invalid) {
        // One rectangle per window: it shrinks only where a band is cut off whole.
        RECTL u = w->update;
        if (!rect) {
            w->invalid = false;
        } else {
            RECTL v = *rect;
            // With update {0, 0, 100, 100}, validating {0, 0, 100, 40} spans the full width and
            // touches the bottom, so yBottom rises to 40. Validating {0, 30, 100, 60} would leave
            // two pieces, so the update stays as it is.
            if (v.xLeft <= u.xLeft && v.xRight >= u.xRight) {
                if (v.yBottom <= u.yBottom && v.yTop >= u.yTop) w->invalid = false;
                else if (v.yBottom <= u.yBottom && v.yTop > u.yBottom) u.yBottom = v.yTop;
                else if (v.yTop >= u.yTop && v.yBottom < u.yTop) u.yTop = v.yBottom;
            } else if (v.yBottom <= u.yBottom && v.yTop >= u.yTop) {
                if (v.xLeft <= u.xLeft && v.xRight > u.xLeft) u.xLeft = v.xRight;
                else if (v.xRight >= u.xRight && v.xLeft < u.xRight) u.xRight = v.xLeft;
            }
            w->update = u;
            if (IsEmpty(u)) w->invalid = false;
        }
    }
    if (!children) return;
    for (HWND c : w->children) {
        Window* cw = FindQuiet(lock, c);
        if (!cw) continue;
        if (rect) {
            RECTL r = cw->FromParent(*rect);
            ValidateLocked(lock, c, &r, true);
        } else {
            ValidateLocked(lock, c, nullptr, true);
        }
    }
}

}  // namespace

namespace pm::win {

// Visibility is not checked here: a hidden window stays marked and FindInvalid passes over it
// until it is shown. NotifyQueue wakes the reader so that it looks for the paint.
void InvalidateLocked(const Held& lock, HWND hwnd, const RECTL* rect, bool children) {
    Window* w = FindQuiet(lock, hwnd);
    if (!w) return;
    RECTL r = w->Area();
    if (rect) r = Intersect(r, *rect);
    if (!IsEmpty(r)) {
        // One rectangle has to cover both areas: {0, 0, 10, 10} and {90, 90, 100, 100} give {0, 0,
        // 100, 100}.
        w->update = w->invalid ? Union(w->update, r) : r;
        w->invalid = true;
        if (Queue* q = FindQueue(lock, w->queue)) NotifyQueue(lock, *q);
    }
    if (!children) return;
    for (HWND c : w->children) {
        Window* cw = FindQuiet(lock, c);
        if (!cw) continue;
        // r is already cut to this window, so a child's part outside its parent is not marked.
        RECTL cr = cw->FromParent(r);
        if (!IsEmpty(r)) InvalidateLocked(lock, c, &cr, true);
    }
}

}  // namespace pm::win

BOOL WinInvalidateRect(HWND hwnd, const RECTL* prcl, BOOL fIncludeChildren) {
    Held lock;
    if (hwnd == HWND_DESKTOP) {
        if (!lock) return TRUE;
        for (HWND top : lock->desktop) InvalidateLocked(lock, top, nullptr, true);
        return TRUE;
    }
    if (!Find(lock, hwnd)) return FALSE;
    InvalidateLocked(lock, hwnd, prcl, fIncludeChildren);
    return TRUE;
}

BOOL WinValidateRect(HWND hwnd, const RECTL* prcl, BOOL fIncludeChildren) {
    Held lock;
    if (!Find(lock, hwnd)) return FALSE;
    ValidateLocked(lock, hwnd, prcl, fIncludeChildren);
    return TRUE;
}

HPS WinBeginPaint(HWND hwnd, HPS, PRECTL prclPaint) {
    Held lock;
    Window* w = Find(lock, hwnd);
    if (!w) return 0;
    RECTL update = w->invalid ? Intersect(w->update, w->Area()) : RECTL{0, 0, 0, 0};
    // While this flag is set, ReadMessage hands out WM_PAINT for the window again. Clearing it
    // before any drawing means that an invalidation made during the paint leads to another one.
    w->invalid = false;
    // Children are painted after their parent, so whatever the parent draws
    // over them is drawn again; a WS_CLIPCHILDREN parent paints around them.
    if (!(w->style & WS_CLIPCHILDREN) && !IsEmpty(update))
        for (HWND c : w->children)
            if (Window* cw = FindQuiet(lock, c); cw && (cw->style & WS_VISIBLE)) {
                RECTL r = cw->FromParent(update);
                InvalidateLocked(lock, c, &r, true);
            }
    HPS hps = OpenSpace(lock, hwnd, update);
    if (prclPaint) *prclPaint = update;
    return hps;
}

BOOL WinEndPaint(HPS hps) { return CloseSpace(hps); }

// Covers the whole window rather than the update rectangle and leaves the invalid state alone, so
// a pending WM_PAINT still comes.
HPS WinGetPS(HWND hwnd) {
    Held lock;
    Window* w = Find(lock, hwnd);
    if (!w) return 0;
    return OpenSpace(lock, hwnd, w->Area());
}

BOOL WinReleasePS(HPS hps) { return CloseSpace(hps); }

BOOL WinUpdateWindow(HWND hwnd) {
    std::vector<HWND> order;
    {
        Held lock;
        if (!Find(lock, hwnd)) return FALSE;
        // The window and its children, parents first.
        order.push_back(hwnd);
        // The list grows while it is walked, hence the index: push_back may move the elements and
        // break an iterator.
        for (size_t i = 0; i < order.size(); ++i)
            if (Window* w = FindQuiet(lock, order[i]))
                for (auto it = w->children.rbegin(); it != w->children.rend(); ++it) order.push_back(*it);
    }
    for (HWND h : order) {
        bool invalid;
        {
            // Checked afresh for each window, as an earlier WM_PAINT may have destroyed, hidden or
            // validated it. A parent's WinBeginPaint may also have invalidated children, which
            // come later in the list. The lock is gone again before the send.
            Held lock;
            Window* w = FindQuiet(lock, h);
            invalid = w && w->invalid && IsShown(lock, h);
        }
        if (invalid) WinSendMsg(h, WM_PAINT, nullptr, nullptr);
    }
    return TRUE;
}

BOOL WinFillRect(HPS hps, const RECTL* prcl, LONG lColor) {
    if (!prcl) {
        pm::SetLastError(PMERR_INVALID_PARAMETERS);
        return FALSE;
    }
    if (IsEmpty(*prcl)) return TRUE;
    POINTL was{0, 0};
    // Also the test of hps: on failure nothing has been changed yet. Position and colour are put
    // back at the end, so the caller's settings survive the fill.
    if (!GpiQueryCurrentPosition(hps, &was)) return FALSE;
    LONG color = GpiQueryColor(hps);
    GpiSetColor(hps, lColor);
    // GpiBox takes in both corners while a RECTL leaves out its right and top edges, hence the -
    // 1: {10, 10, 20, 20} fills (10, 10) to (19, 19).
    POINTL a{prcl->xLeft, prcl->yBottom}, b{prcl->xRight - 1, prcl->yTop - 1};
    GpiMove(hps, &a);
    BOOL ok = GpiBox(hps, DRO_FILL, &b, 0, 0) != GPI_ERROR;
    GpiSetColor(hps, color);
    GpiMove(hps, &was);
    return ok;
}

BOOL WinDrawBorder(HPS hps, const RECTL* prcl, LONG cx, LONG cy, LONG clrFore, LONG clrBack, ULONG flCmd) {
    if (!prcl || cx < 0 || cy < 0) {
        pm::SetLastError(PMERR_INVALID_PARAMETERS);
        return FALSE;
    }
    const RECTL r = *prcl;
    if (flCmd & DB_INTERIOR) {
        const RECTL inner = Inset(r, cx, cy);
        if (!IsEmpty(inner) && !WinFillRect(hps, &inner, clrBack)) return FALSE;
    }
    if (cx == 0 && cy == 0) return TRUE;
    // Bottom and top run the full width, and left and right fill only the height between them. For
    // {0, 0, 100, 50} with cx 2 and cy 3 they are {0, 0, 100, 3}, {0, 47, 100, 50}, {0, 3, 2, 47}
    // and {98, 3, 100, 47}. The min and max keep a border thicker than the rectangle inside it.
    const RECTL sides[] = {
        {r.xLeft, r.yBottom, r.xRight, std::min(r.yTop, r.yBottom + cy)},
        {r.xLeft, std::max(r.yBottom, r.yTop - cy), r.xRight, r.yTop},
        {r.xLeft, r.yBottom + cy, std::min(r.xRight, r.xLeft + cx), r.yTop - cy},
        {std::max(r.xLeft, r.xRight - cx), r.yBottom + cy, r.xRight, r.yTop - cy},
    };
    for (const RECTL& s : sides)
        if (!IsEmpty(s) && !WinFillRect(hps, &s, clrFore)) return FALSE;
    return TRUE;
}
