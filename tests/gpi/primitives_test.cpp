/*
 * Drives boxes, lines, single pels, colours, handles and spaces through the Gpi calls and compares
 * what lands on the bitmap with exact expectations. The drawing tests set a colour, move the
 * current position, draw, and hold the lit pels against sets built with RectPels. Clear leaves its
 * own colour current, so a test that draws again after it sets the colour anew. Where an error
 * code is checked, an earlier TakeLastError empties the slot, so that the code read belongs to the
 * call under test.
 */
#include <cstdlib>

#include "gpi_fixture.h"

using namespace gpi_test;

// Both corners belong to the box: 3 to 12 by 2 to 7 is 10 by 6 pels, whichever corner the current
// position holds.
TEST(Box, FillAndOutlineIncludeBothCorners) {
    Canvas c(20, 10);
    GpiSetColor(c.hps, CLR_WHITE);
    c.Move(12, 7);
    c.Box(DRO_FILL, 3, 2, 1);  // corners in either order; rounding 1 is square
    EXPECT_EQ(c.Lit(), RectPels(3, 2, 12, 7));

    c.Clear(CLR_BLACK);
    GpiSetColor(c.hps, CLR_WHITE);
    c.Move(3, 2);
    c.Box(DRO_OUTLINE, 12, 7);
    Pels ring = RectPels(3, 2, 12, 7);
    // Taking the 8 by 4 interior out of the 60 pels leaves 28, an outline one pel thick lying
    // inside the corners.
    for (const auto& p : RectPels(4, 3, 11, 6)) ring.erase(p);
    EXPECT_EQ(c.Lit(), ring);

    // A box leaves the current position where Move put it, while a line carries it to its end
    // point.
    POINTL pos;
    GpiQueryCurrentPosition(c.hps, &pos);
    EXPECT_EQ(pos.x, 3);
    EXPECT_EQ(pos.y, 2);
}

// Corners on one row give a single run of six pels, and coinciding corners give one pel, not
// nothing.
TEST(Box, DegenerateOutlinesAreLinesAndPels) {
    Canvas c(10, 10);
    GpiSetColor(c.hps, CLR_WHITE);
    c.Move(2, 5);
    c.Box(DRO_OUTLINE, 7, 5);
    EXPECT_EQ(c.Lit(), RectPels(2, 5, 7, 5));
    c.Clear(CLR_BLACK);
    GpiSetColor(c.hps, CLR_WHITE);
    c.Move(4, 4);
    c.Box(DRO_OUTLINE, 4, 4);
    EXPECT_EQ(c.Lit(), RectPels(4, 4, 4, 4));
}

TEST(Box, ClipsAtEveryEdgeAndFarOutside) {
    struct Case {
        LONG x0, y0, x1, y1;
        Pels expect;
    };
    const LONG kMin = INT32_MIN, kMax = INT32_MAX;
    // The last pel of the canvas is (9, 7). The empty cases miss it by one: a box starting at
    // column 10, one starting at row 8, and one ending at (-1, -1). From kMin to kMax is 2^32 - 1,
    // more than a signed 32-bit difference can hold, so clipping must not depend on such a width.
    const Case cases[] = {
        {-5, -5, 2, 3, RectPels(0, 0, 2, 3)},
        {6, 7, 40, 40, RectPels(6, 7, 9, 7)},
        {kMin, kMin, kMax, kMax, RectPels(0, 0, 9, 7)},
        {kMin, 3, kMax, 3, RectPels(0, 3, 9, 3)},
        {10, 0, kMax, 7, {}},
        {0, 8, 9, kMax, {}},
        {kMin, kMin, -1, -1, {}},
    };
    for (const Case& k : cases) {
        Canvas c(10, 8);
        GpiSetColor(c.hps, CLR_WHITE);
        c.Move(k.x0, k.y0);
        c.Box(DRO_FILL, k.x1, k.y1);
        EXPECT_EQ(c.Lit(), k.expect) << k.x0 << "," << k.y0 << " " << k.x1 << "," << k.y1;
    }
}

TEST(Box, BadControlIsAnError) {
    Canvas c(4, 4);
    POINTL p = {3, 3};
    pm::TakeLastError();
    EXPECT_EQ(GpiBox(c.hps, 7, &p, 0, 0), GPI_ERROR);
    EXPECT_EQ(ERRORIDERROR(pm::TakeLastError()), PMERR_INV_BOX_CONTROL);
    EXPECT_EQ(GpiBox(c.hps, DRO_FILL, nullptr, 0, 0), GPI_ERROR);
}

// Every direction: both end points drawn, one pel per step along the major
// axis, 8-connected, the same pels when drawn backwards, the position moved.
TEST(Line, AllDirections) {
    // The last end equals the start: a line of no length still lights its one pel.
    const POINTL ends[] = {{30, 15}, {0, 15}, {15, 30}, {15, 0}, {30, 30}, {0, 0}, {30, 0}, {0, 30},
                           {29, 20}, {1, 10}, {20, 29}, {10, 1}, {27, 3}, {3, 27}, {15, 15}};
    for (const POINTL& e : ends) {
        Canvas c(31, 31);
        GpiSetColor(c.hps, CLR_WHITE);
        c.Move(15, 15);
        c.Line(e.x, e.y);
        const Pels lit = c.Lit();
        SCOPED_TRACE(testing::Message() << "to " << e.x << "," << e.y);
        EXPECT_TRUE(lit.count({15, 15}));
        EXPECT_TRUE(lit.count({e.x, e.y}));
        // To (29, 20) the distances are 14 and 5, so the line has 15 pels.
        const LONG major = std::max(std::abs(e.x - 15), std::abs(e.y - 15));
        EXPECT_EQ(LONG(lit.size()), major + 1);
        // The start is lit and each pel leads to one a step further out, so every distance from 0
        // to major is taken at least once. With only major + 1 pels in all, each is taken exactly
        // once.
        for (const auto& [x, y] : lit) {
            if (x == e.x && y == e.y) continue;
            bool next = false;  // each pel but the far end has a neighbour one step further along
            for (const auto& [u, v] : lit)
                if ((std::abs(u - x) <= 1 && std::abs(v - y) <= 1) &&
                    std::max(std::abs(u - 15), std::abs(v - 15)) == std::max(std::abs(x - 15), std::abs(y - 15)) + 1)
                    next = true;
            EXPECT_TRUE(next) << x << "," << y;
        }
        POINTL pos;
        GpiQueryCurrentPosition(c.hps, &pos);
        EXPECT_EQ(pos.x, e.x);
        EXPECT_EQ(pos.y, e.y);

        // The same line from its other end: how halves round may depend on the coordinates of the
        // ends but not on which was drawn first.
        c.Clear(CLR_BLACK);
        GpiSetColor(c.hps, CLR_WHITE);
        c.Move(e.x, e.y);
        c.Line(15, 15);
        EXPECT_EQ(c.Lit(), lit);
    }
}

// Both deltas are 2^32 - 1, so stepping along the whole line would take over four billion steps to
// light 16 pels.
TEST(Line, FarOutsideIsClippedNotWalked) {
    Canvas c(16, 16);
    GpiSetColor(c.hps, CLR_WHITE);
    c.Move(INT32_MIN, INT32_MIN);
    c.Line(INT32_MAX, INT32_MAX);  // through the diagonal of the surface
    const Pels lit = c.Lit();
    EXPECT_EQ(lit.size(), 16u);
    for (const auto& [x, y] : lit) EXPECT_LE(std::abs(x - y), 1);

    c.Clear(CLR_BLACK);
    GpiSetColor(c.hps, CLR_WHITE);
    c.Move(INT32_MIN, 5);
    c.Line(INT32_MAX, 5);
    EXPECT_EQ(c.Lit(), RectPels(0, 5, 15, 5));
    // These lines run one pel below and one pel left of the surface. The expected set stays as it
    // was, so clamping them to the edge instead of dropping them would show as an extra row or
    // column.
    c.Move(-100, -1);
    c.Line(100, -1);
    c.Move(-1, -100);
    c.Line(-1, 100);
    EXPECT_EQ(c.Lit(), RectPels(0, 5, 15, 5));
}

// Column 8 is one past the last. Setting a pel there still returns GPI_OK, whereas reading it
// gives CLR_ERROR.
TEST(Pel, SetAndQueryWithinTheSurfaceOnly) {
    Canvas c(8, 8);
    GpiSetColor(c.hps, CLR_RED);
    POINTL p = {7, 0};
    EXPECT_EQ(GpiSetPel(c.hps, &p), GPI_OK);
    EXPECT_EQ(c.At(7, 0), 0xFF0000);
    p = {8, 0};
    EXPECT_EQ(GpiSetPel(c.hps, &p), GPI_OK);
    EXPECT_EQ(c.At(8, 0), CLR_ERROR);
    EXPECT_EQ(c.At(-1, 3), CLR_ERROR);
}

TEST(Color, DefaultTableAndRgbMode) {
    Canvas c(2, 2);
    const std::pair<LONG, LONG> table[] = {
        {CLR_BLACK, 0x000000}, {CLR_WHITE, 0xFFFFFF}, {CLR_BLUE, 0x0000FF},      {CLR_RED, 0xFF0000},
        {CLR_GREEN, 0x00FF00}, {CLR_BACKGROUND, 0xFFFFFF}, {CLR_NEUTRAL, 0},      {CLR_DEFAULT, 0},
        {CLR_PALEGRAY, 0xCCCCCC}, {CLR_PINK, 0xFF00FF}, {CLR_YELLOW, 0xFFFF00}, {CLR_DARKGRAY, 0x808080},
    };
    for (const auto& [index, rgb] : table) {
        c.Clear(index);
        EXPECT_EQ(c.At(1, 1), rgb) << index;
    }
    // While the table is in index mode an RGB value is no valid colour; 0x123456 is accepted
    // further down, once LCOLF_RGB is set.
    for (LONG bad : {16L, -6L, 0x123456L}) {
        pm::TakeLastError();
        EXPECT_FALSE(GpiSetColor(c.hps, bad));
        EXPECT_EQ(ERRORIDERROR(pm::TakeLastError()), PMERR_INV_COLOR_ATTR);
    }
    EXPECT_EQ(GpiQueryColor(c.hps), CLR_DARKGRAY);  // a refused colour leaves the last one

    ASSERT_TRUE(GpiCreateLogColorTable(c.hps, 0, LCOLF_RGB, 0, 0, nullptr));
    c.Clear(0x123456);
    EXPECT_EQ(c.At(0, 0), 0x123456);
    c.Clear(CLR_RED);  // 2 is now a colour value, not an index
    EXPECT_EQ(c.At(0, 0), 0x000002);
    // One more than 0xFFFFFF, so it does not fit the 24 bits of an RGB value.
    EXPECT_FALSE(GpiSetColor(c.hps, 0x1000000));

    // The reset brings index mode back: the RGB value is refused again and CLR_RED is an index
    // once more.
    ASSERT_TRUE(GpiCreateLogColorTable(c.hps, LCOL_RESET, LCOLF_DEFAULT, 0, 0, nullptr));
    EXPECT_FALSE(GpiSetColor(c.hps, 0x123456));
    c.Clear(CLR_RED);
    EXPECT_EQ(c.At(0, 0), 0xFF0000);

    // Two entries starting at index 3 fill 3 and 4, so index 4 reads the second. Starting at 15
    // they would need index 16, and the table is refused.
    LONG entries[] = {0x102030, 0x405060};
    ASSERT_TRUE(GpiCreateLogColorTable(c.hps, 0, LCOLF_CONSECRGB, 3, 2, entries));
    c.Clear(4);
    EXPECT_EQ(c.At(0, 0), 0x405060);
    EXPECT_FALSE(GpiCreateLogColorTable(c.hps, 0, LCOLF_CONSECRGB, 15, 2, entries));
}

TEST(Color, BothPixelFormats) {
    for (USHORT bits : {USHORT(16), USHORT(24), USHORT(32)}) {
        Canvas c(3, 3, bits);
        for (LONG index : {CLR_BLACK, CLR_WHITE, CLR_RED, CLR_GREEN, CLR_BLUE}) {
            c.Clear(index);
            GpiSetColor(c.hps, index);
            EXPECT_EQ(c.At(2, 2), c.At(0, 0));
        }
        c.Clear(CLR_RED);
        EXPECT_EQ(c.At(1, 1), 0xFF0000) << bits;
        c.Clear(CLR_PALEGRAY);  // 565 keeps the top bits of each channel
        // 0xCC & 0xF8 is 0xC8 and 0xCC & 0xFC is 0xCC, so one expectation serves all three depths;
        // the mask drops the low bits that 16-bit pels cannot keep.
        EXPECT_EQ(c.At(1, 1) & 0xF8FCF8, 0xC8CCC8 & 0xF8FCF8) << bits;
    }
}

// The handles are copied out of the inner block and tried again after its Canvas is gone, when
// each call must refuse them instead of reaching freed objects.
TEST(Handles, StaleAndWrongTypeAreRefused) {
    HPS stale;
    HBITMAP hbm;
    {
        Canvas c(4, 4);
        stale = c.hps;
        hbm = c.hbm;
        POINTL p = {1, 1};
        pm::TakeLastError();
        EXPECT_EQ(GpiLine(HPS(c.hbm), &p), GPI_ERROR);  // a bitmap handle is no space
        EXPECT_EQ(ERRORIDERROR(pm::TakeLastError()), PMERR_INVALID_HPS);
        EXPECT_EQ(GpiSetBitmap(c.hps, HBITMAP(c.hps)), HBM_ERROR);
        EXPECT_EQ(ERRORIDERROR(pm::TakeLastError()), PMERR_INVALID_HBITMAP);
        EXPECT_FALSE(GpiDeleteBitmap(c.hbm));  // still selected
        EXPECT_EQ(ERRORIDERROR(pm::TakeLastError()), PMERR_BITMAP_IS_SELECTED);
        EXPECT_FALSE(GpiMove(c.hps, nullptr));
        EXPECT_EQ(ERRORIDERROR(pm::TakeLastError()), PMERR_INVALID_PARAMETERS);
    }
    POINTL p = {1, 1};
    pm::TakeLastError();
    EXPECT_EQ(GpiLine(stale, &p), GPI_ERROR);
    EXPECT_EQ(ERRORIDERROR(pm::TakeLastError()), PMERR_INVALID_HPS);
    EXPECT_FALSE(GpiSetColor(stale, CLR_RED));
    EXPECT_EQ(ERRORIDERROR(pm::TakeLastError()), PMERR_INVALID_HPS);
    EXPECT_FALSE(GpiMove(stale, &p));
    EXPECT_EQ(ERRORIDERROR(pm::TakeLastError()), PMERR_INVALID_HPS);
    EXPECT_EQ(GpiQueryPel(stale, &p), CLR_ERROR);
    EXPECT_FALSE(GpiDestroyPS(stale));
    EXPECT_FALSE(GpiDeleteBitmap(hbm));
    EXPECT_EQ(pm::gpi::BitmapSurface(hbm), nullptr);
    EXPECT_FALSE(GpiDestroyPS(NULLHANDLE));
    EXPECT_EQ(GpiCreatePS(0, NULLHANDLE, nullptr, 0), NULLHANDLE);
    EXPECT_EQ(DevOpenDC(0, OD_DIRECT, "*", 0, nullptr, NULLHANDLE), NULLHANDLE);
}

// Drawing with no bitmap selected succeeds without effect, but there is no pel to read back. The
// space is destroyed before the device context it is associated with is closed.
TEST(Space, MemorySpaceWithoutBitmapIsInert) {
    HDC hdc = DevOpenDC(0, OD_MEMORY, "*", 0, nullptr, NULLHANDLE);
    HPS hps = GpiCreatePS(0, hdc, nullptr, PU_PELS | GPIA_ASSOC);
    ASSERT_NE(hps, NULLHANDLE);
    POINTL p = {5, 5};
    EXPECT_EQ(GpiLine(hps, &p), GPI_OK);
    EXPECT_EQ(GpiQueryPel(hps, &p), CLR_ERROR);
    LONG formats[4] = {};
    ASSERT_TRUE(GpiQueryDeviceBitmapFormats(hps, 4, formats));
    EXPECT_EQ(formats[0], 1);
    EXPECT_EQ(formats[1], 24);  // no display open: 32-bit pels of depth 24
    EXPECT_TRUE(GpiDestroyPS(hps));
    EXPECT_EQ(DevCloseDC(hdc), HDC(DEV_OK));
}

TEST(Space, WindowSpaceDrawsShiftedAndClipped) {
    auto shared = std::make_shared<pm::Surface>(20, 20, pm::PixelFormat::Xrgb8888);
    pm::Surface& s = *shared;
    std::memset(s.Data(), 0, s.SizeBytes());
    // The origin (5, 4) shifts window pels onto the surface, but the clip is in surface pels with
    // its right and top excluded: columns 6 to 11 are lit, and rows from 5 up to the surface's
    // last, 19.
    auto space = pm::gpi::CreateWindowPS(shared, {5, 4}, {6, 5, 12, 30});
    ASSERT_TRUE(space);
    HPS hps = *space;
    GpiSetColor(hps, CLR_WHITE);
    POINTL a = {-100, -100}, b = {100, 100};
    GpiMove(hps, &a);
    GpiBox(hps, DRO_FILL, &b, 0, 0);
    Pels lit;
    for (LONG y = 0; y < 20; ++y)
        for (LONG x = 0; x < 20; ++x)
            if (s.PelAt(x, y)) lit.insert({x, y});
    EXPECT_EQ(lit, RectPels(6, 5, 11, 19));  // clip, cut to the surface

    std::memset(s.Data(), 0, s.SizeBytes());
    // Surface pel (5, 4) lies outside the first clip, so the clip is opened to the whole surface
    // before the shift is checked.
    pm::gpi::SetWindowPSClip(hps, {0, 0, 20, 20});
    POINTL p = {0, 0};
    GpiSetPel(hps, &p);  // window pel (0, 0) is surface pel (5, 4)
    EXPECT_EQ(GpiQueryPel(hps, &p), 0xFFFFFF);
    EXPECT_EQ(s.PelAt(5, 4), 0xFFFFFFu);
    EXPECT_TRUE(GpiDestroyPS(hps));
}
