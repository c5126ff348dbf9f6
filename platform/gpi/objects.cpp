/*
 * Holds the process-wide handle tables and works out where a space draws. The Find functions set
 * the last error for a handle that does not resolve; TargetOf asks the bitmap table directly,
 * because a space without a bitmap is no error there and yields a target with no surface.
 */
#include "gpi/objects.h"

#include <algorithm>

#include "base/last_error.h"
#include "gpi/color.h"

namespace pm::gpi {

HandleTable<Dc>& Dcs() {
    static HandleTable<Dc> table(HandleTag::Dc);
    return table;
}
HandleTable<Ps>& Spaces() {
    static HandleTable<Ps> table(HandleTag::Ps);
    return table;
}
HandleTable<Bitmap>& Bitmaps() {
    static HandleTable<Bitmap> table(HandleTag::Bitmap);
    return table;
}

std::shared_ptr<Dc> FindDc(HDC hdc) {
    auto dc = Dcs().Get(hdc);
    if (!dc) SetLastError(PMERR_INVALID_HDC);
    return dc;
}
std::shared_ptr<Ps> FindPs(HPS hps) {
    auto ps = Spaces().Get(hps);
    if (!ps) SetLastError(PMERR_INVALID_HPS);
    return ps;
}
std::shared_ptr<Bitmap> FindBitmap(HBITMAP hbm) {
    auto bm = Bitmaps().Get(hbm);
    if (!bm) SetLastError(PMERR_INVALID_HBITMAP);
    return bm;
}

Target TargetOf(const Ps& ps) {
    Target t;
    if (ps.window) {
        t.window = ps.window;
        t.surface = t.window.get();
        t.clip = Intersect(ps.clip, BoundsOf(*ps.window));
        t.dx = ps.origin.x;
        t.dy = ps.origin.y;
    } else if ((t.bitmap = Bitmaps().Get(ps.bitmap))) {
        // A bitmap is drawn to its full bounds: unlike a window, neither the space's clip nor its
        // origin is applied.
        t.surface = t.bitmap->surface.get();
        t.clip = BoundsOf(*t.surface);
    }
    return t;
}

uint32_t CurrentPel(const Ps& ps, PixelFormat f) { return PelFromRgb(f, RgbOf(ps, ps.color)); }

}  // namespace pm::gpi
