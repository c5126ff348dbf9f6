// Bitmaps rasterise their drawing late, band by band; every pel must come
// out as when each primitive is drawn at once.
#include <random>

#include "gpi/objects.h"
#include "gpi_fixture.h"

using namespace gpi_test;

namespace {

// A redraw-like sequence: full or partial fills, grid lines, slanted lines,
// rings and discs partly outside, single pels, a read in the middle, and
// copies from a tile that is drawn on between them, 1:1 or one of its rows
// stretched down.
void DrawSequence(Canvas& c, Canvas& tile, unsigned seed) {
    std::mt19937 rng(seed);
    auto coord = [&](LONG extent) { return LONG(rng() % (extent + 40)) - 20; };
    const LONG colors[] = {CLR_BLACK, CLR_WHITE, CLR_RED, CLR_GREEN, CLR_BLUE, CLR_PALEGRAY};
    ARCPARAMS arc = {5, 5, 0, 0};
    GpiSetArcParams(c.hps, &arc);
    for (LONG y = 0; y < tile.cy; ++y) {  // each row unlike the next, so a copy from the wrong row shows
        GpiSetColor(tile.hps, colors[y % 6]);
        tile.Move(0, y), tile.Line(tile.cx - 1, y);
    }
    for (int i = 0; i < 300; ++i) {
        GpiSetColor(c.hps, colors[rng() % 6]);
        c.Move(coord(c.cx), coord(c.cy));
        switch (rng() % 14) {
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
        case 10: {
            POINTL pts[3] = {{coord(c.cx), coord(c.cy)}, {0, 0}, {coord(tile.cx) - 10, coord(tile.cy) - 10}};
            pts[1] = {pts[0].x + LONG(rng() % 200), pts[0].y + LONG(rng() % 200)};
            GpiBitBlt(c.hps, tile.hps, 3, pts, ROP_SRCCOPY, BBO_IGNORE);
            break;
        }
        case 12: {  // the row may lie outside the tile, the columns partly
            const LONG x = coord(c.cx), y = coord(c.cy), w = LONG(rng() % 200) + 1, sx = coord(tile.cx) - 10;
            const LONG sy = coord(tile.cy);
            POINTL pts[4] = {{x, y}, {x + w, y + LONG(rng() % 300) + 2}, {sx, sy}, {sx + w, sy + 1}};
            GpiBitBlt(c.hps, tile.hps, 4, pts, ROP_SRCCOPY, BBO_IGNORE);
            break;
        }
        case 11: {
            GpiSetColor(tile.hps, colors[rng() % 6]);
            tile.Move(coord(tile.cx), coord(tile.cy));
            tile.Box(DRO_FILL, coord(tile.cx), coord(tile.cy));
            break;
        }
        default: {  // a line across, level or upright
            const LONG at = coord(c.cx);
            rng() % 2 ? (c.Move(at, -3), c.Line(at, c.cy + 3)) : (c.Move(-3, at % c.cy), c.Line(c.cx + 3, at % c.cy));
        }
        }
    }
}

LONG RowsDiffering(const Canvas& late, const Canvas& now) {
    const auto a = pm::gpi::BitmapSurface(late.hbm);
    const auto b = pm::gpi::BitmapSurface(now.hbm);
    LONG differ = 0;
    for (LONG y = 0; y < a->Height(); ++y)
        differ += std::memcmp(a->Row(y), b->Row(y), size_t(a->Width()) * pm::BytesPerPel(a->Format())) != 0;
    return differ;
}

}  // namespace

TEST(Deferred, SamePelsAsImmediateDrawing) {
    // drawn in place (up to 2 MiB) and row by row, in both formats
    const std::tuple<LONG, LONG, USHORT> sizes[] = {{4000, 40, 32}, {333, 517, 24}, {64, 64, 16},
                                                    {1500, 800, 16}, {1103, 997, 32}, {4100, 1100, 32},
                                                    {4100, 2100, 16}};
    for (auto [w, h, bits] : sizes)
        for (unsigned seed = 1; seed <= 3; ++seed) {
            Canvas late(w, h, bits), now(w, h, bits), lateTile(97, 61, bits), nowTile(97, 61, bits);
            pm::gpi::SetDeferred(false);
            DrawSequence(now, nowTile, seed);
            pm::gpi::SetDeferred(true);
            DrawSequence(late, lateTile, seed);
            EXPECT_EQ(RowsDiffering(late, now), 0) << w << "x" << h << " at " << bits << " bits, seed " << seed;
        }
}

// Rings that follow each other are drawn together, row by row; one cut off
// at a side after one that is not must still keep to the bitmap's columns.
TEST(Deferred, RingPastASideAfterOneInside) {
    Canvas late(1500, 800, 32), now(1500, 800, 32);
    for (Canvas* c : {&now, &late}) {
        pm::gpi::SetDeferred(c == &late);
        c->Clear(CLR_BLUE);
        GpiSetColor(c->hps, CLR_WHITE);
        ARCPARAMS arc = {100, 100, 0, 0};
        GpiSetArcParams(c->hps, &arc);
        for (LONG x : {750, 20, 1480}) {
            c->Move(x, 400);
            GpiFullArc(c->hps, DRO_OUTLINE, MAKEFIXED(1, 0));
        }
    }
    pm::gpi::SetDeferred(true);
    EXPECT_EQ(RowsDiffering(late, now), 0);
}

// Rings and discs drawn together share their row tables only where both
// radii agree: ellipses alike in one radius keep their own shapes, in one
// redraw and in the next, which reuses the tables.
TEST(Deferred, EllipsesAlikeInOneRadiusKeepTheirShapes) {
    const ARCPARAMS shapes[] = {{5, 5, 0, 0}, {5, 3, 0, 0}, {5, 8, 0, 0}, {3, 5, 0, 0}, {8, 5, 0, 0}};
    Canvas late(400, 300, 32), now(400, 300, 32);
    for (int redraw = 0; redraw < 2; ++redraw) {
        for (Canvas* c : {&now, &late}) {
            pm::gpi::SetDeferred(c == &late);
            c->Clear(CLR_BLUE);
            GpiSetColor(c->hps, CLR_WHITE);
            LONG x = 40;
            for (const ARCPARAMS& shape : shapes)
                for (LONG fill : {DRO_OUTLINE, DRO_FILL}) {
                    ARCPARAMS arc = shape;
                    GpiSetArcParams(c->hps, &arc);
                    c->Move(x, fill == DRO_FILL ? 80 : 200);
                    GpiFullArc(c->hps, fill, MAKEFIXED(6, 0));
                    x += fill == DRO_FILL ? 75 : 0;
                }
            (void)c->At(0, 0);  // drawn now
        }
        pm::gpi::SetDeferred(true);
        EXPECT_EQ(RowsDiffering(late, now), 0) << "redraw " << redraw;
    }
}

// A large bitmap is composed band by band on several threads, streamed out
// when larger than the cache or written through it: rings, lines and a tile
// crossing the bands' edges, at an odd height that leaves a short last band,
// come out as drawn at once.
TEST(Deferred, LargeBitmapSharedAmongThreads) {
    for (size_t cache : {size_t(1) << 20, size_t(1) << 30}) {
        for (auto [w, h, bits] : {std::tuple<LONG, LONG, USHORT>{4099, 1111, 32}, {8201, 1111, 16}}) {
            pm::gpi::SetStreamAbove(cache);
            Canvas late(w, h, bits), now(w, h, bits), lateTile(97, 61, bits), nowTile(97, 61, bits);
            for (Canvas* c : {&now, &late}) {
                pm::gpi::SetDeferred(c == &late);
                Canvas& tile = c == &late ? lateTile : nowTile;
                tile.Clear(CLR_RED);
                c->Clear(CLR_BLUE);
                GpiSetColor(c->hps, CLR_WHITE);
                for (LONG x = 0; x < w; x += 37) c->Move(x, 0), c->Line(x, h - 1);
                for (LONG y = 5; y < h; y += 64) c->Move(0, y), c->Line(w - 1, y + 3);
                POINTL pts[3] = {{w - 50, 60}, {w + 47, 121}, {0, 0}};  // cut off at the right, across a band's edge
                GpiBitBlt(c->hps, tile.hps, 3, pts, ROP_SRCCOPY, BBO_IGNORE);
                for (LONG r = 10; r < h; r += 10) {
                    ARCPARAMS arc = {r, r - r % 3, 0, 0};
                    GpiSetArcParams(c->hps, &arc);
                    c->Move(w / 2 + r % 7, h / 2);
                    GpiFullArc(c->hps, DRO_OUTLINE, MAKEFIXED(1, 0));
                }
            }
            pm::gpi::SetDeferred(true);
            pm::gpi::SetStreamAbove(0);
            EXPECT_EQ(RowsDiffering(late, now), 0) << w << "x" << h << " at " << bits << " bits, cache " << cache;
        }
    }
}

// A row with a primitive of its own is composed where it goes, with no base
// row: what covered the rows before it must not show through.
TEST(Deferred, RowOfItsOwnAfterAnotherCover) {
    Canvas late(1500, 800, 32), now(1500, 800, 32);
    for (Canvas* c : {&now, &late}) {
        pm::gpi::SetDeferred(c == &late);
        c->Clear(CLR_RED);
        GpiSetColor(c->hps, CLR_BLUE);
        c->Move(0, 100), c->Box(DRO_FILL, c->cx - 1, 199);
        GpiSetColor(c->hps, CLR_WHITE);
        c->Move(700, 100), c->Line(700, 199);  // the blue rows' base row: blue, one pel white
        c->Move(10, 200), c->Box(DRO_FILL, 20, 200);
    }
    EXPECT_EQ(RowsDiffering(late, now), 0);
}

// A row of a tile stretched down a bitmap 1:1 across waits with the rest of
// its drawing: each target row from that very row, the columns and rows
// kept to both bitmaps, a row outside the tile drawing nothing.
TEST(Deferred, RowStretchedDownTakesItsOwnRow) {
    const std::tuple<LONG, LONG, USHORT> sizes[] = {{300, 200, 32}, {4100, 1100, 32}, {4100, 2100, 16}};
    for (auto [w, h, bits] : sizes) {
        Canvas late(w, h, bits), now(w, h, bits), lateTile(64, 8, bits), nowTile(64, 8, bits);
        for (Canvas* tile : {&lateTile, &nowTile}) {
            GpiCreateLogColorTable(tile->hps, 0, LCOLF_RGB, 0, 0, nullptr);
            for (LONG y = 0; y < tile->cy; ++y)
                for (LONG x = 0; x < tile->cx; ++x) {
                    GpiSetColor(tile->hps, (y * 32 << 16) | (x * 4 << 8) | 0x80);
                    POINTL p = {x, y};
                    GpiSetPel(tile->hps, &p);
                }
        }
        for (Canvas* c : {&now, &late}) {
            pm::gpi::SetDeferred(c == &late);
            Canvas& tile = c == &late ? lateTile : nowTile;
            c->Clear(CLR_BLUE);
            for (LONG sy : {-1L, 0L, 3L, 7L, 8L}) {
                const LONG x = 30 * (sy + 1) - 20, y = 17 * (sy + 1) - 10;  // the first cut at the bottom left
                POINTL pts[4] = {{x, y}, {x + 60, y + h - 30}, {sy - 4, sy}, {sy + 56, sy + 1}};
                GpiBitBlt(c->hps, tile.hps, 4, pts, ROP_SRCCOPY, BBO_IGNORE);
            }
        }
        pm::gpi::SetDeferred(true);
        EXPECT_EQ(RowsDiffering(late, now), 0) << w << "x" << h << " at " << bits << " bits";
    }
}
