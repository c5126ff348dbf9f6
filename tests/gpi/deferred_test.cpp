// Bitmaps rasterise their drawing late, band by band; every pel must come
// out as when each primitive is drawn at once.
#include <random>

#include "gpi/objects.h"
#include "gpi_fixture.h"

using namespace gpi_test;

namespace {

// A redraw-like sequence: full or partial fills, grid lines, slanted lines,
// rings and discs partly outside, single pels and a read in the middle.
void DrawSequence(Canvas& c, unsigned seed) {
    std::mt19937 rng(seed);
    auto coord = [&](LONG extent) { return LONG(rng() % (extent + 40)) - 20; };
    const LONG colors[] = {CLR_BLACK, CLR_WHITE, CLR_RED, CLR_GREEN, CLR_BLUE, CLR_PALEGRAY};
    ARCPARAMS arc = {5, 5, 0, 0};
    GpiSetArcParams(c.hps, &arc);
    for (int i = 0; i < 300; ++i) {
        GpiSetColor(c.hps, colors[rng() % 6]);
        c.Move(coord(c.cx), coord(c.cy));
        switch (rng() % 11) {
        case 0: c.Move(0, 0), c.Box(DRO_FILL, c.cx - 1 + LONG(rng() % 2), c.cy - 1); break;
        case 1: c.Box(DRO_FILL, coord(c.cx), coord(c.cy)); break;
        case 2: c.Box(DRO_OUTLINE, coord(c.cx), coord(c.cy)); break;
        case 3: c.Line(coord(c.cx), coord(c.cy)); break;
        case 4: GpiFullArc(c.hps, DRO_OUTLINE, MAKEFIXED(rng() % 30, 0)); break;
        case 5: GpiFullArc(c.hps, DRO_FILL, MAKEFIXED(rng() % 8, rng() % 65536)); break;
        case 6: {
            POINTL p = {coord(c.cx), coord(c.cy)};
            GpiSetPel(c.hps, &p);
            break;
        }
        case 7: c.At(coord(c.cx), coord(c.cy)); break;  // a read flushes part way
        case 8: c.Line(c.cx / 2, coord(c.cy)); break;
        case 9: c.Move(-5, coord(c.cy)), c.Line(c.cx + 5, coord(0) / 100 + c.cy / 2); break;  // across, nearly level
        default: {  // a line across, level or upright
            const LONG at = coord(c.cx);
            rng() % 2 ? (c.Move(at, -3), c.Line(at, c.cy + 3)) : (c.Move(-3, at % c.cy), c.Line(c.cx + 3, at % c.cy));
        }
        }
    }
}

}  // namespace

TEST(Deferred, SamePelsAsImmediateDrawing) {
    // drawn in place (up to 2 MiB), row by row, and row by row with the rows
    // streamed out (from 16 MiB), in both formats
    const std::tuple<LONG, LONG, USHORT> sizes[] = {{4000, 40, 32}, {333, 517, 24}, {64, 64, 16},
                                                    {1500, 800, 16}, {1103, 997, 32}, {4100, 1100, 32},
                                                    {4100, 2100, 16}};
    for (auto [w, h, bits] : sizes)
        for (unsigned seed = 1; seed <= 3; ++seed) {
            Canvas late(w, h, bits), now(w, h, bits);
            pm::gpi::SetDeferred(false);
            DrawSequence(now, seed);
            pm::gpi::SetDeferred(true);
            DrawSequence(late, seed);
            const pm::Surface* a = pm::gpi::BitmapSurface(late.hbm);
            const pm::Surface* b = pm::gpi::BitmapSurface(now.hbm);
            LONG differ = 0;
            for (LONG y = 0; y < h; ++y)
                differ += std::memcmp(a->Row(y), b->Row(y), size_t(w) * pm::BytesPerPel(a->Format())) != 0;
            EXPECT_EQ(differ, 0) << w << "x" << h << " at " << bits << " bits, seed " << seed;
        }
}
