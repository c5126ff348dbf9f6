#include "canvas_fixture.h"
#include "display/headless/headless.h"

namespace render_test {
namespace {

TEST_F(CanvasTest, CanvasIsScreenPlusTwoInDisplayFormat) {
    struct Case {
        LONG cx, cy;
        bool rgb565;
        USHORT bits;  // the depth of the display format: XRGB carries 24
    } cases[] = {{640, 480, false, 24}, {1024, 768, false, 24}, {640, 480, true, 16}};
    for (const Case& c : cases) {
        if (c.rgb565) pm::display::InstallHeadless(c.cx, c.cy, pm::PixelFormat::Rgb565);
        record.cxScreen = c.cx;
        record.cyScreen = c.cy;
        CreateBitmaps();
        BITMAPINFOHEADER2 bmih = {};
        bmih.cbFix = sizeof bmih;
        ASSERT_TRUE(GpiQueryBitmapInfoHeader(record.hbmMemory, &bmih));
        EXPECT_EQ(bmih.cx, ULONG(c.cx + 2));
        EXPECT_EQ(bmih.cy, ULONG(c.cy + 2));
        EXPECT_EQ(bmih.cBitCount, c.bits);
        EXPECT_EQ(record.sBitCount, SHORT(bmih.cBitCount));
        EXPECT_EQ(Canvas()->Format(), c.rgb565 ? pm::PixelFormat::Rgb565 : pm::PixelFormat::Xrgb8888);
        // CreateBitmaps is called here without Draw, which would have released the previous
        // canvas.
        Release();
        pm::display::Install(nullptr);
    }
}

TEST_F(CanvasTest, DisplayUpdatesWithoutClientWindowIsHarmless) {
    RECTL rcl = {1, 2, 3, 4};
    // The fixture's SetUp left hwndc1 at NULLHANDLE, so there is no window to mark.
    EXPECT_FALSE(DisplayUpdates(nullptr));
    EXPECT_FALSE(DisplayUpdates(&rcl));
    EXPECT_EQ(rcl.xLeft, 1);
    EXPECT_EQ(rcl.yTop, 4);
}

TEST_F(CanvasTest, BackgroundFillsScreenPlusOneAndNothingElse) {
    struct Case {
        LONG index;
        uint32_t rgb;
    } cases[] = {{0, kBlack},   {1, kWhite},   {2, kRed},     {3, kGreen},
                 {4, kBlue},    {5, 0x808080}, {6, 0x404040}, {7, 0xBFBFBF}};
    for (const Case& c : cases) {
        Draw(640, 480, c.index, 0);
        ASSERT_EQ(FullColumns(c.rgb).size(), 641u) << "background " << c.index;
        ASSERT_EQ(FullRows(c.rgb).size(), 481u) << "background " << c.index;
        ExpectMarginUntouched();
    }
}

// The 16-bit display format holds the same pure colours.
TEST_F(CanvasTest, Rgb565CanvasShowsSameImage) {
    pm::display::InstallHeadless(64, 48, pm::PixelFormat::Rgb565);
    Draw(64, 48, 4, 2);  // coarse: columns every 64/15 = 4, rows every 48/10 = 4
    ASSERT_EQ(Canvas()->Format(), pm::PixelFormat::Rgb565);
    EXPECT_EQ(At(2, 2), kBlue);
    EXPECT_EQ(At(4, 2), kBlack);
    EXPECT_EQ(At(2, 4), kBlack);
    // 63 is no multiple of 4, so the black here comes from the outline at cxScreen - 1.
    EXPECT_EQ(At(63, 2), kBlack) << "outline";
    ExpectMarginUntouched();
    pm::display::Install(nullptr);
}

// No pattern, or an index no dialog offers: the bare fill, without outline.
TEST_F(CanvasTest, NoPatternLeavesBareFill) {
    for (LONG pattern : {0, 99, -1, 1000}) {
        Draw(64, 48, 3, pattern);
        EXPECT_EQ(FullColumns(kGreen).size(), 65u) << "pattern " << pattern;
        EXPECT_EQ(FullRows(kGreen).size(), 49u) << "pattern " << pattern;
        ExpectMarginUntouched();
    }
}

// A damaged profile's background: a colour no offered background has, on
// which the black pattern shows.
TEST_F(CanvasTest, UnknownBackgroundIsNoneOfTheOfferedUnderBlackPattern) {
    const uint32_t offered[] = {kBlack, kWhite, kRed, kGreen, kBlue, 0x808080, 0x404040, 0xBFBFBF};
    for (LONG background : {8, -1, 0x7FFFFFFF}) {
        Draw(64, 48, background, 1);
        uint32_t fill = At(1, 1);
        for (uint32_t rgb : offered) EXPECT_NE(fill, rgb) << "background " << background;
        EXPECT_EQ(At(0, 10), kBlack) << "pattern in black";
    }
}

// A damaged profile's line colour: the automatic rule, white on black and
// black on the rest.
TEST_F(CanvasTest, UnknownLineColourIsTheAutomaticOne) {
    for (LONG lineColour : {6, -1, 0x7FFFFFFF}) {
        record.lLineColor = lineColour;
        Draw(64, 48, 2, 1);
        EXPECT_EQ(At(0, 10), kBlack) << "line colour " << lineColour;
        record.lLineColor = lineColour;
        Draw(64, 48, 0, 1);
        EXPECT_EQ(At(0, 10), kWhite) << "line colour " << lineColour;
    }
}

}  // namespace
}  // namespace render_test
