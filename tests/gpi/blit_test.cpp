#include <cstring>
#include <vector>

#include "gpi/target.h"

#include "gpi_fixture.h"

using namespace gpi_test;

namespace {

// Paints every pel with a colour made from its coordinates.
void Paint(Canvas& c) {
    // Switches the space to direct RGB values, without which the computed colours below would be
    // taken as colour indices.
    GpiCreateLogColorTable(c.hps, 0, LCOLF_RGB, 0, 0, nullptr);
    for (LONG y = 0; y < c.cy; ++y)
        for (LONG x = 0; x < c.cx; ++x) {
            // x goes in red and y in green, so (2, 3) is 0x020340. The constant blue keeps even
            // (0, 0) apart from a black target.
            GpiSetColor(c.hps, (x << 16) | (y << 8) | 0x40);
            POINTL p = {x, y};
            GpiSetPel(c.hps, &p);
        }
}

LONG Blit(const Canvas& to, const Canvas& from, std::vector<POINTL> pts, LONG rop = ROP_SRCCOPY) {
    return GpiBitBlt(to.hps, from.hps, LONG(pts.size()), pts.data(), rop, BBO_AND);
}

}  // namespace

TEST(BitBlt, UpperRightIsExclusiveAndPlacementOneToOne) {
    Canvas src(16, 16), dst(16, 16);
    Paint(src);
    ASSERT_EQ(Blit(dst, src, {{2, 3}, {6, 5}, {2, 3}, {6, 5}}), GPI_OK);
    for (LONG y = 0; y < 16; ++y)
        for (LONG x = 0; x < 16; ++x) {
            // The upper-right corner (6, 5) is left out, so 4 by 2 pels are copied.
            const bool inside = x >= 2 && x < 6 && y >= 3 && y < 5;
            EXPECT_EQ(dst.At(x, y), inside ? src.At(x, y) : 0) << x << "," << y;
        }
    // three points: the source has the target's size
    dst.Clear(CLR_BLACK);
    ASSERT_EQ(Blit(dst, src, {{0, 0}, {3, 2}, {10, 11}}), GPI_OK);
    EXPECT_EQ(dst.At(0, 0), src.At(10, 11));
    // The 3 by 2 target takes source columns 10 to 12 and rows 11 to 12, so its last pel (2, 1)
    // comes from (12, 12).
    EXPECT_EQ(dst.At(2, 1), src.At(12, 12));
    EXPECT_EQ(dst.At(3, 1), 0);
}

TEST(BitBlt, ClipsBothSidesAndFarCoordinates) {
    Canvas src(8, 8), dst(8, 8);
    Paint(src);
    // The source lies 6 to the upper right of the target. Target pels below 0 are cut, and so are
    // those from 2 up, whose source would start at 8, leaving only 0 and 1 on each axis.
    ASSERT_EQ(Blit(dst, src, {{-2, -2}, {4, 4}, {4, 4}, {10, 10}}), GPI_OK);
    EXPECT_EQ(dst.At(0, 0), src.At(6, 6));
    EXPECT_EQ(dst.At(1, 1), src.At(7, 7));
    EXPECT_EQ(dst.At(2, 2), 0);  // its source lies outside
    // Width and height are 2^32 - 1, which a LONG cannot hold. Both rectangles are equal, so the
    // visible part must still map one to one.
    ASSERT_EQ(Blit(dst, src, {{INT32_MIN, INT32_MIN}, {INT32_MAX, INT32_MAX}, {INT32_MIN, INT32_MIN},
                              {INT32_MAX, INT32_MAX}}),
              GPI_OK);
    EXPECT_EQ(dst.At(5, 3), src.At(5, 3));
    EXPECT_EQ(Blit(dst, src, {{4, 4}, {2, 2}, {0, 0}}), GPI_OK);  // empty target
}

// A source below and left of the source bitmap: the pels whose source lies
// outside keep what they had, and nothing is read before the bitmap's
// memory (its first row, so AddressSanitizer sees a read outside).
TEST(BitBlt, SourceOutsideTheSourceBitmapIsNotRead) {
    Canvas src(8, 8), dst(8, 8);
    Paint(src);
    dst.Clear(CLR_BLUE);
    ASSERT_EQ(Blit(dst, src, {{0, 0}, {6, 5}, {-4, -2}}), GPI_OK);  // three points: 1:1
    for (LONG y = 0; y < 8; ++y)
        for (LONG x = 0; x < 8; ++x) {
            // Target pel (x, y) reads source (x - 4, y - 2), which is inside the bitmap from x 4
            // and y 2 on; the target ends before (6, 5).
            const bool copied = x >= 4 && x < 6 && y >= 2 && y < 5;
            EXPECT_EQ(dst.At(x, y), copied ? src.At(x - 4, y - 2) : 0x0000FF) << x << "," << y;
        }
    // and stretched
    dst.Clear(CLR_BLUE);
    // The source covers -4 to -1 on both axes, so nothing may be copied. The pel (7, 7) maps
    // closest to the bitmap's edge, where rounding towards 0 would bring in a wrong pel.
    ASSERT_EQ(Blit(dst, src, {{0, 0}, {8, 8}, {-4, -4}, {0, 0}}), GPI_OK);
    EXPECT_EQ(dst.At(7, 7), 0x0000FF);
    EXPECT_EQ(dst.At(0, 0), 0x0000FF);
}

// Copies between bitmaps wait with the target's drawing; each must show the
// source as it was when it was made, whatever is drawn on the source after.
TEST(BitBlt, CopiesShowTheSourceAsItWasThen) {
    Canvas tile(4, 4), other(4, 4), c(12, 4);
    Paint(tile);
    Paint(other);
    c.Clear(CLR_BLACK);
    auto pels = [](const Canvas& from) {
        std::vector<LONG> v;
        for (LONG y = 0; y < 4; ++y)
            for (LONG x = 0; x < 4; ++x) v.push_back(from.At(x, y));
        return v;
    };
    // One snapshot of tile before each copy, stored row by row from the bottom, so pel (x, y) is
    // at y * 4 + x.
    std::vector<std::vector<LONG>> seen;
    for (LONG at = 0; at < 12; at += 4) {
        seen.push_back(pels(tile));
        ASSERT_EQ(Blit(c, tile, {{at, 0}, {at + 4, 4}, {0, 0}}), GPI_OK);
        if (at == 0) {  // drawn on, deferred
            GpiSetColor(tile.hps, CLR_RED);
            tile.Move(1, 1);
            tile.Box(DRO_FILL, 2, 2);
        } else {  // written at once
            // XOR with the rows of other one higher changes tile again. The same XOR after the
            // third copy would undo this one, but no copy follows it.
            ASSERT_EQ(Blit(tile, other, {{0, 0}, {4, 2}, {0, 1}}, ROP_SRCINVERT), GPI_OK);
        }
    }
    // The target is compared only now, after the last change to tile, so a copy that took its pels
    // late would show.
    for (LONG at = 0; at < 12; at += 4)
        for (LONG y = 0; y < 4; ++y)
            for (LONG x = 0; x < 4; ++x)
                EXPECT_EQ(c.At(at + x, y), seen[size_t(at / 4)][size_t(y * 4 + x)]) << "copy " << at / 4 << " at " << x << "," << y;
}

TEST(BitBlt, ConvertsBetweenFormats) {
    Canvas deep(4, 4, 32), shallow(4, 4, 16), back(4, 4, 24);
    deep.Clear(CLR_GREEN);
    GpiSetColor(deep.hps, CLR_PALEGRAY);
    POINTL p = {1, 2};
    GpiSetPel(deep.hps, &p);
    ASSERT_EQ(Blit(shallow, deep, {{0, 0}, {4, 4}, {0, 0}, {4, 4}}), GPI_OK);
    ASSERT_EQ(Blit(back, shallow, {{0, 0}, {4, 4}, {0, 0}, {4, 4}}), GPI_OK);
    EXPECT_EQ(back.At(0, 0), 0x00FF00);
    // 0xCC is 11001100. Five bits keep 11001 and widen to 11001110, 0xCE; six keep 110011 and
    // widen to 11001111, 0xCF.
    EXPECT_EQ(back.At(1, 2), 0xCECFCE);  // 0xCCCCCC through 5-6-5 bits
}

// Source and target overlap, so a copy in the wrong order would read pels it has already
// overwritten. The two directions need opposite orders, and ref holds the untouched picture to
// compare with.
TEST(BitBlt, OverlappingCopyWithinOneSurface) {
    Canvas c(10, 10), ref(10, 10);
    Paint(c);
    Paint(ref);
    ASSERT_EQ(Blit(c, c, {{2, 3}, {10, 10}, {0, 0}}), GPI_OK);  // up and right by (2, 3)
    for (LONG y = 3; y < 10; ++y)
        for (LONG x = 2; x < 10; ++x) EXPECT_EQ(c.At(x, y), ref.At(x - 2, y - 3)) << x << "," << y;
    // Restores the picture, which the first copy changed.
    Paint(c);
    ASSERT_EQ(Blit(c, c, {{0, 0}, {8, 7}, {2, 3}}), GPI_OK);  // down and left
    for (LONG y = 0; y < 7; ++y)
        for (LONG x = 0; x < 8; ++x) EXPECT_EQ(c.At(x, y), ref.At(x + 2, y + 3)) << x << "," << y;
}

TEST(BitBlt, StretchAndRasterOperations) {
    Canvas src(2, 2), dst(4, 4);
    Paint(src);
    // Each source pel covers a 2 by 2 block: target columns 0 and 1 come from column 0, and 2 and
    // 3 from column 1.
    ASSERT_EQ(Blit(dst, src, {{0, 0}, {4, 4}, {0, 0}, {2, 2}}), GPI_OK);
    EXPECT_EQ(dst.At(1, 1), src.At(0, 0));
    EXPECT_EQ(dst.At(2, 1), src.At(1, 0));
    EXPECT_EQ(dst.At(3, 3), src.At(1, 1));

    dst.Clear(CLR_BLUE);
    ASSERT_EQ(Blit(dst, src, {{0, 0}, {2, 2}, {0, 0}}, ROP_SRCPAINT), GPI_OK);
    EXPECT_EQ(dst.At(1, 1), src.At(1, 1) | 0xFF);
    ASSERT_EQ(Blit(dst, src, {{0, 0}, {1, 1}, {0, 0}}, ROP_NOTSRCCOPY), GPI_OK);
    // The mask drops the top byte that the complement sets: 0x000040 becomes 0xFFFFBF.
    EXPECT_EQ(dst.At(0, 0), ~src.At(0, 0) & 0xFFFFFF);
    // ROP_ONE needs no source, so a null source space and two points are enough. With ROP_SRCCOPY
    // two points are refused, as checked below.
    ASSERT_EQ(GpiBitBlt(dst.hps, NULLHANDLE, 2, std::vector<POINTL>{{0, 0}, {4, 4}}.data(), ROP_ONE, 0), GPI_OK);
    EXPECT_EQ(dst.At(3, 0), 0xFFFFFF);

    pm::TakeLastError();
    EXPECT_EQ(Blit(dst, src, {{0, 0}, {1, 1}, {0, 0}}, 0x5A), GPI_ERROR);
    EXPECT_EQ(ERRORIDERROR(pm::TakeLastError()), PMERR_INV_ROP);
    EXPECT_EQ(Blit(dst, src, {{0, 0}, {1, 1}}), GPI_ERROR);
    EXPECT_EQ(GpiBitBlt(dst.hps, dst.hbm, 3, std::vector<POINTL>(3).data(), ROP_SRCCOPY, 0), GPI_ERROR);
}

// Each target pel t of a side of n takes source pel floor((2t + 1) m / 2n)
// of a side of m: enlarged (rows repeat), shrunk, by ratios that are not
// whole, with the target cut by its bitmap's edge, in both deep formats.
TEST(BitBlt, StretchTakesTheNearestSourcePel) {
    struct Case {
        LONG tx0, ty0, tx1, ty1, sx0, sy0, sx1, sy1;
    };
    const Case cases[] = {
        {0, 0, 23, 17, 0, 0, 7, 5},     // up by 23/7 and 17/5
        {1, 2, 6, 5, 0, 0, 16, 11},     // down
        {-3, -4, 20, 30, 2, 1, 9, 12},  // cut below, left and above
        {0, 0, 24, 3, 0, 0, 12, 1},     // one source row to three target rows
    };
    for (USHORT bits : {USHORT(16), USHORT(32)})
        for (const Case& k : cases) {
            Canvas src(16, 12, bits), dst(24, 20, bits);
            GpiCreateLogColorTable(src.hps, 0, LCOLF_RGB, 0, 0, nullptr);
            for (LONG y = 0; y < src.cy; ++y)
                for (LONG x = 0; x < src.cx; ++x) {  // apart in 5-6-5 bits too
                    GpiSetColor(src.hps, (x * 16 << 16) | (y * 20 << 8));
                    POINTL p = {x, y};
                    GpiSetPel(src.hps, &p);
                }
            dst.Clear(CLR_BLUE);
            ASSERT_EQ(Blit(dst, src, {{k.tx0, k.ty0}, {k.tx1, k.ty1}, {k.sx0, k.sy0}, {k.sx1, k.sy1}}), GPI_OK);
            auto from = [](LONG t, LONG t0, LONG t1, LONG s0, LONG s1) {
                return s0 + (2 * (t - t0) + 1) * (s1 - s0) / (2 * (t1 - t0));
            };
            for (LONG y = 0; y < dst.cy; ++y)
                for (LONG x = 0; x < dst.cx; ++x) {
                    const bool inside = x >= k.tx0 && x < k.tx1 && y >= k.ty0 && y < k.ty1;
                    const LONG want = inside ? src.At(from(x, k.tx0, k.tx1, k.sx0, k.sx1), from(y, k.ty0, k.ty1, k.sy0, k.sy1))
                                             : 0x0000FF;
                    ASSERT_EQ(dst.At(x, y), want) << bits << " bits, case " << (&k - cases) << ", at " << x << "," << y;
                }
        }
}

TEST(Blend, CoverageInTheCurrentColourForBothFormats) {
    for (USHORT bits : {USHORT(16), USHORT(32)}) {
        Canvas c(4, 3, bits);
        c.Clear(CLR_BLACK);
        GpiSetColor(c.hps, CLR_WHITE);
        const uint8_t mask[] = {255, 0, 128, 0xEE,  // top row; the 4th byte is pitch padding
                                0, 255, 0, 0xEE};
        // (1, 1) is the lower-left corner of the 3 by 2 mask, whose rows run from the top: the
        // first lands on y 2 and the second on y 1. The pitch of 4 steps over the padding byte.
        pm::gpi::BlendMask(c.hps, 1, 1, mask, 3, 2, 4);
        EXPECT_EQ(c.At(1, 2), 0xFFFFFF);
        EXPECT_EQ(c.At(2, 2), 0);
        // Half coverage of white on black gives about 0x80; the tolerance allows for the coarse
        // 5-bit blue of the 16-bit surface.
        EXPECT_NEAR(c.At(3, 2) & 0xFF, 0x80, 8);
        EXPECT_EQ(c.At(2, 1), 0xFFFFFF);
        EXPECT_EQ(c.At(1, 1), 0);
        pm::gpi::BlendMask(c.hps, -5, -5, mask, 3, 2, 4);  // wholly outside
        EXPECT_EQ(c.At(0, 0), 0);
    }
}

// A copy of more than 16 MiB is shared out in bands among threads: whole
// rows in one block, or rows apart when shifted; every row must land once,
// from the right source row, at an odd height that leaves a short last band.
TEST(BitBlt, LargeCopiesSharedAmongThreads) {
    const LONG w = 4099, h = 1111;
    Canvas src(w, h, 32), dst(w, h, 32);
    GpiSetColor(src.hps, CLR_WHITE);
    for (LONG x = -h; x < w; x += 7) src.Move(x, 0), src.Line(x + h - 1, h - 1);  // a different pel in every row
    for (auto [dx, dy] : {std::pair<LONG, LONG>{0, 0}, {1, 3}}) {
        dst.Clear(CLR_BLUE);
        ASSERT_EQ(Blit(dst, src, {{dx, dy}, {w, h}, {0, 0}}), GPI_OK);
        const auto from = pm::gpi::BitmapSurface(src.hbm), to = pm::gpi::BitmapSurface(dst.hbm);
        LONG wrong = 0;
        for (LONG y = 0; y + dy < h; ++y)
            wrong += std::memcmp(to->Row(y + dy) + dx * 4, from->Row(y), size_t(w - dx) * 4) != 0;
        EXPECT_EQ(wrong, 0) << "rows copied wrong, shifted by " << dx << "," << dy;
        if (dy > 0) {
            EXPECT_EQ(dst.At(5, dy - 1), 0x0000FF);  // below the copy: untouched
        }
    }
}
