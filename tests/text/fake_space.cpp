/*
 * Keeps one drawing space in memory and implements a few graphics calls on top of it. Each call
 * checks the handle first and, on a wrong one, sets PMERR_INVALID_HPS and leaves the space alone.
 * Boxes and glyph masks both end in Mix, which clips to the pel array and blends. ResetSpace gives
 * a test a known background and a zero blend count.
 */
#include "fake_space.h"

#include <algorithm>

#include "base/last_error.h"
#include "gpi/target.h"

FakeSpace& Space() {
    static FakeSpace space;
    return space;
}

void ResetSpace(LONG width, LONG height, uint32_t fill) {
    Space() = FakeSpace{width, height, std::vector<uint32_t>(size_t(width) * height, fill)};
}

namespace {

bool Check(HPS hps) {
    if (hps == kFakeSpace) return true;
    pm::SetLastError(PMERR_INVALID_HPS);
    return false;
}

void Mix(LONG x, LONG y, uint32_t colour, unsigned coverage) {
    FakeSpace& s = Space();
    if (x < 0 || y < 0 || x >= s.width || y >= s.height) return;
    uint32_t& p = s.pels[size_t(y) * s.width + x];
    uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        const unsigned a = (p >> shift) & 0xFF, b = (colour >> shift) & 0xFF;
        // Weighted mean per channel, with 127 added for rounding: 0xFF under black at coverage 128
        // gives (255 * 127 + 127) / 255 = 127. Coverage 0 keeps the pel and 255 replaces it.
        out |= ((a * (255 - coverage) + b * coverage + 127) / 255) << shift;
    }
    p = out;
}

}  // namespace

namespace pm::gpi {
void BlendMask(HPS hps, LONG x, LONG y, const uint8_t* coverage, int w, int h, int pitch) {
    if (!Check(hps)) return;
    ++Space().blends;
    // Mask row 0 is the top but pel row 0 is the bottom: with y = 10 and h = 3, mask row 0 lands
    // on 12 and row 2 on 10.
    for (int r = 0; r < h; ++r)
        for (int c = 0; c < w; ++c) Mix(x + c, y + h - 1 - r, uint32_t(Space().colour), coverage[r * pitch + c]);
}
}  // namespace pm::gpi

LONG GpiQueryColor(HPS hps) { return Check(hps) ? Space().colour : CLR_ERROR; }
BOOL GpiSetColor(HPS hps, LONG colour) {
    if (!Check(hps)) return FALSE;
    Space().colour = colour;
    return TRUE;
}
BOOL GpiMove(HPS hps, PPOINTL p) {
    if (!Check(hps)) return FALSE;
    Space().position = *p;
    return TRUE;
}
BOOL GpiQueryCurrentPosition(HPS hps, PPOINTL p) {
    if (!Check(hps)) return FALSE;
    *p = Space().position;
    return TRUE;
}
LONG GpiBox(HPS hps, LONG control, PPOINTL corner, LONG, LONG) {
    if (!Check(hps) || control != DRO_FILL) return GPI_ERROR;
    const POINTL a = Space().position, b = *corner;
    // Both corners are included: a box from (0, 0) to (9, 9) fills 10 x 10 pels.
    for (LONG y = std::min(a.y, b.y); y <= std::max(a.y, b.y); ++y)
        for (LONG x = std::min(a.x, b.x); x <= std::max(a.x, b.x); ++x) Mix(x, y, uint32_t(Space().colour), 255);
    Space().position = b;
    return GPI_OK;
}
