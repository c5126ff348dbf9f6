/*
 * Tests text measuring and WinDrawText against the fake space, where results can be read pel by
 * pel. The fixture loads the font and clears the space to white before each test; a test that
 * compares several drawings resets the space between them. Draw passes a string on to WinDrawText,
 * and InkBox and RowSpan then find where pels changed. Expected widths and baselines come from
 * TextWidth and Metrics, not from fixed numbers.
 */
#include <gtest/gtest.h>

#include <string>

#include "fake_space.h"
#include "text/text.h"

namespace {

using pm::text::Metrics;
using pm::text::TextWidth;

constexpr uint32_t kPaper = 0xFFFFFF;
constexpr LONG kInk = 0x000000;

// Bounding box of every pel that differs from the paper (inclusive-exclusive).
RECTL InkBox(uint32_t paper = kPaper) {
    const FakeSpace& s = Space();
    // Starts inside out, so the first ink pel sets all four edges. Without ink it stays {width,
    // height, 0, 0}, and xRight == 0 is how a test recognises a blank space.
    RECTL box{s.width, s.height, 0, 0};
    for (LONG y = 0; y < s.height; ++y)
        for (LONG x = 0; x < s.width; ++x)
            if (s.At(x, y) != paper) {
                box.xLeft = std::min(box.xLeft, x);
                box.yBottom = std::min(box.yBottom, y);
                box.xRight = std::max(box.xRight, x + 1);
                box.yTop = std::max(box.yTop, y + 1);
            }
    return box;
}

// rect is taken by value, so a change WinDrawText makes to it does not reach the caller. The -1
// says that text ends at its zero byte.
LONG Draw(const char* text, RECTL rect, ULONG flags, LONG fore = kInk, LONG back = 0) {
    return WinDrawText(kFakeSpace, -1, text, &rect, fore, back, flags);
}

class Text : public ::testing::Test {
protected:
    void SetUp() override {
        const pm::Result<void> loaded = pm::text::Init();
        // A fatal failure in SetUp skips the test body, so no test of this fixture runs without
        // its font.
        ASSERT_TRUE(loaded) << loaded.Error().message;
        ResetSpace(200, 60, kPaper);
    }
};

TEST_F(Text, MetricsAreThoseOfASmallDialogFontAndStable) {
    const pm::text::FontMetrics m = Metrics();
    EXPECT_GE(m.avgCharWidth, 5);
    EXPECT_LE(m.avgCharWidth, 9);
    EXPECT_GE(m.height, 12);
    EXPECT_LE(m.height, 18);
    EXPECT_EQ(m.ascent + m.descent, m.height);
    EXPECT_GT(m.ascent, m.descent);
    EXPECT_TRUE(pm::text::Init());  // a second call changes nothing
    EXPECT_EQ(Metrics().height, m.height);
    EXPECT_EQ(&Metrics(), &Metrics());
}

TEST_F(Text, WidthCountsShownCharactersOnly) {
    EXPECT_EQ(TextWidth("~Exit"), TextWidth("Exit"));
    // a~b measures as ab and ~~ as one tilde, so the equation holds only if a lone tilde measures
    // 0.
    EXPECT_EQ(TextWidth("a~~b"), TextWidth("a~b") - TextWidth("~") + TextWidth("~~"));
    EXPECT_GT(TextWidth("~~"), 0);
    EXPECT_EQ(TextWidth(""), 0);
    EXPECT_GT(TextWidth("WWWW"), TextWidth("iiii"));
    // Widths add up letter by letter, with no kerning between pairs.
    EXPECT_EQ(TextWidth("Exit"), TextWidth("E") + TextWidth("x") + TextWidth("i") + TextWidth("t"));
}

TEST_F(Text, QueryExtentPlacesTheLineBoxAndDrawsNothing) {
    const LONG w = TextWidth("Pattern"), h = Metrics().height;
    const RECTL r{10, 5, 110, 45};
    // y grows upwards, so DT_TOP hangs the box from 45. Centring halves the room left over: were w
    // 50 in the 100 wide rectangle, the box would run from 10 + 25 = 35 to 85.
    const struct {
        ULONG flags;
        RECTL want;
    } cases[] = {
        {DT_LEFT | DT_TOP, {10, 45 - h, 10 + w, 45}},
        {DT_RIGHT | DT_BOTTOM, {110 - w, 5, 110, 5 + h}},
        {DT_CENTER | DT_VCENTER, {10 + (100 - w) / 2, 5 + (40 - h) / 2, 10 + (100 - w) / 2 + w, 5 + (40 - h) / 2 + h}},
    };
    for (const auto& c : cases) {
        RECTL got = r;
        // DT_ERASERECT is added to show that DT_QUERYEXTENT overrides it: the checks after the
        // loop expect no pel to have changed.
        EXPECT_EQ(WinDrawText(kFakeSpace, 7, "Pattern", &got, kInk, 0x123456, c.flags | DT_QUERYEXTENT | DT_ERASERECT),
                  7);
        EXPECT_EQ((std::vector<LONG>{got.xLeft, got.yBottom, got.xRight, got.yTop}),
                  (std::vector<LONG>{c.want.xLeft, c.want.yBottom, c.want.xRight, c.want.yTop}))
            << c.flags;
    }
    EXPECT_EQ(Space().blends, 0);
    EXPECT_EQ(InkBox().xRight, 0);  // no pel changed
}

TEST_F(Text, CentredInkSitsInTheMiddleOfTheRectangle) {
    // Brackets and a descender reach the top and bottom of the line box.
    const RECTL r{20, 3, 181, 50};
    EXPECT_EQ(Draw("[Kaldovir g]", r, DT_CENTER | DT_VCENTER), 12);
    const RECTL ink = InkBox();
    // The rectangle's middle is (100.5, 26.5); one pel of tolerance allows for rounding and for
    // the space around the glyphs.
    EXPECT_NEAR((ink.xLeft + ink.xRight) / 2.0, (r.xLeft + r.xRight) / 2.0, 1.0);
    EXPECT_NEAR((ink.yBottom + ink.yTop) / 2.0, (r.yBottom + r.yTop) / 2.0, 1.0);
    EXPECT_EQ(Space().colour, 0);  // the space's colour is put back
}

// Columns holding ink in the given row.
std::pair<LONG, LONG> RowSpan(LONG y) {
    // An empty row gives {width, -1}, so second == -1 means no ink.
    LONG lo = Space().width, hi = -1;
    for (LONG x = 0; x < Space().width; ++x)
        if (Space().At(x, y) != kPaper) lo = std::min(lo, x), hi = std::max(hi, x);
    return {lo, hi};
}

TEST_F(Text, MnemonicIsUnderlinedAndTheTildeNotShown) {
    const RECTL r{0, 0, 200, 30};
    const LONG baseline = r.yTop - Metrics().ascent;
    // Row 0 is at the bottom, so the underline has a smaller y than the baseline. Exit has no
    // descenders, which leaves this row to the underline alone.
    const LONG underline = baseline - 2;
    // "E~xit": only x is underlined; nothing else reaches that row.
    Draw("E~xit", r, DT_LEFT | DT_TOP | DT_MNEMONIC);
    const auto [lo, hi] = RowSpan(underline);
    EXPECT_GE(lo, TextWidth("E"));
    EXPECT_LT(hi, TextWidth("Ex"));
    EXPECT_GE(hi - lo + 1, 3);
    const std::vector<uint32_t> mnemonic = Space().pels;

    // Without DT_MNEMONIC the tilde is an ordinary character and nothing is underlined.
    ResetSpace(200, 60, kPaper);
    Draw("E~xit", r, DT_LEFT | DT_TOP);
    EXPECT_EQ(RowSpan(underline).second, -1);
    EXPECT_GT(InkBox().xRight, TextWidth("Exit") - 2);

    // Above the underline the mnemonic form shows exactly "Exit".
    ResetSpace(200, 60, kPaper);
    Draw("Exit", r, DT_LEFT | DT_TOP);
    // Starts at the baseline because the rows below it hold the underline, which the plain Exit
    // lacks.
    for (LONG y = baseline; y < 60; ++y)
        for (LONG x = 0; x < 200; ++x) ASSERT_EQ(Space().At(x, y), mnemonic[size_t(y) * 200 + x]) << x << "," << y;

    // "~~" is a tilde, and no underline
    ResetSpace(200, 60, kPaper);
    Draw("a~~b", r, DT_LEFT | DT_TOP | DT_MNEMONIC);
    EXPECT_EQ(RowSpan(underline).second, -1);
    EXPECT_GT(InkBox().xRight, TextWidth("a~b") - 2);
}

TEST_F(Text, EraseFillsTheRectangleAndInkStaysInside) {
    const RECTL r{30, 10, 60, 25};  // far too narrow for the text
    Draw("Configuration", r, DT_CENTER | DT_VCENTER | DT_ERASERECT, kInk, 0x00FF00);
    const RECTL box = InkBox();
    // Green fill and black ink both differ from the paper, so text spilling out of the rectangle
    // would widen this box.
    EXPECT_EQ((std::vector<LONG>{box.xLeft, box.yBottom, box.xRight, box.yTop}),
              (std::vector<LONG>{30, 10, 60, 25}));
    int dark = 0;
    for (LONG y = r.yBottom; y < r.yTop; ++y)
        for (LONG x = r.xLeft; x < r.xRight; ++x) dark += Space().At(x, y) == 0x000000;
    EXPECT_GT(dark, 10);
}

TEST_F(Text, HalftoneDrawsTheSameShapeInAMidTone) {
    const RECTL r{0, 0, 200, 60};
    Draw("Halftone", r, DT_CENTER | DT_VCENTER);
    const std::vector<uint32_t> solid = Space().pels;
    ResetSpace(200, 60, kPaper);
    Draw("Halftone", r, DT_CENTER | DT_VCENTER | DT_HALFTONE);
    int inked = 0;
    for (size_t i = 0; i < solid.size(); ++i) {
        // Both drawings must ink the same pels; only the shade may differ.
        ASSERT_EQ(solid[i] != kPaper, Space().pels[i] != kPaper) << i;
        if (solid[i] == kPaper) continue;
        ++inked;
        const uint32_t grey = Space().pels[i] & 0xFF;
        EXPECT_GT(grey, 0x60u);
        EXPECT_LT(grey, 0xE0u);
    }
    EXPECT_GT(inked, 20);
}

TEST_F(Text, WordBreakDrawsTheWordsThatFitAndCountsWhatItTook) {
    const LONG fits = TextWidth("Cannot initialize");
    // consumed counts source characters, including a tilde and the blank or newline at the break:
    // Cannot initialize is 17 characters, the blank makes 18, and a leading tilde makes 19. shown
    // is the text whose width the returned rectangle must have.
    const struct {
        std::string text;
        LONG width;
        std::string shown;
        size_t consumed;
    } cases[] = {
        {"Cannot initialize Help", fits, "Cannot initialize", 18},
        {"Cannot initialize Help", fits + TextWidth(" Help"), "Cannot initialize Help", 22},
        {"Cannot\ninitialize Help", 1000, "Cannot", 7},
        {"Unbreakable", 10, "Unbreakable", 11},  // one word always goes
        {"~Cannot initialize Help", fits, "Cannot initialize", 19},
    };
    for (const auto& c : cases) {
        RECTL r{5, 0, 5 + c.width, 30};
        EXPECT_EQ(WinDrawText(kFakeSpace, LONG(c.text.size()), c.text.data(), &r, kInk, 0,
                              DT_LEFT | DT_TOP | DT_WORDBREAK | DT_MNEMONIC | DT_QUERYEXTENT),
                  LONG(c.consumed))
            << c.text;
        EXPECT_EQ(r.xRight - r.xLeft, TextWidth(c.shown)) << c.text;
    }
}

TEST_F(Text, ColourAndCountAndBadArguments) {
    RECTL page{0, 0, 200, 60};
    EXPECT_EQ(WinDrawText(kFakeSpace, 3, "OKAY", &page, 0xFF0000, 0, DT_LEFT), 3);
    int red = 0;
    for (uint32_t p : Space().pels) red += p == 0xFF0000;
    EXPECT_GT(red, 10);
    EXPECT_LT(InkBox().xRight, TextWidth("OKA") + 2);  // the fourth character is not drawn

    RECTL r{0, 0, 10, 10};
    EXPECT_EQ(WinDrawText(kFakeSpace, -1, "x", nullptr, 0, 0, 0), 0);
    EXPECT_EQ(WinDrawText(kFakeSpace, -2, "x", &r, 0, 0, 0), 0);
    EXPECT_EQ(WinDrawText(kFakeSpace, 4, nullptr, &r, 0, 0, 0), 0);
    EXPECT_EQ(WinDrawText(0x22010002, -1, "x", &r, 0, 0, 0), 0);  // no such space
    EXPECT_EQ(WinDrawText(kFakeSpace, 0, nullptr, &r, 0, 0, 0), 0);
    // The right edge lies just below the largest 32-bit value, so right-aligned text falls far
    // outside the space; the call must return 0.
    RECTL far{0, 0, 0x7FFFFFF0, 10};
    EXPECT_EQ(WinDrawText(kFakeSpace, -1, "x", &far, 0, 0, DT_RIGHT), 0);
}

}  // namespace
