// The images after the grids and circles, each pel against a model written
// from what the image is to show, at sizes around the edges of its layout.
#include <algorithm>
#include <string>

#include "canvas_fixture.h"
#include "display/headless/headless.h"
#include "model/label_model.h"
#include "model/test_image.h"
#include "text/text.h"

namespace render_test {
namespace {

enum Image { kRamps = 4, kLines = 5, kCheckerboard = 6, kColorBars = 7, kLevels = 8, kText = 9 };

struct Screen {
    LONG cx, cy;
    bool rgb565;
};

std::string Name(const Screen& s) {
    return std::to_string(s.cx) + "x" + std::to_string(s.cy) + (s.rgb565 ? "_16bit" : "");
}

// A 0xRRGGBB colour as a 16-bit display shows it: 5, 6 and 5 bits kept,
// widened back by repeating the top bits.
uint32_t Shown(uint32_t rgb, bool rgb565) {
    if (!rgb565) return rgb;
    uint32_t r = (rgb >> 16) >> 3, g = ((rgb >> 8) & 0xFF) >> 2, b = (rgb & 0xFF) >> 3;
    return ((r << 3 | r >> 2) << 16) | ((g << 2 | g >> 4) << 8) | (b << 3 | b >> 2);
}

class ImageTest : public CanvasTest {
protected:
    void DrawOn(const Screen& s, LONG background, LONG image) {
        if (s.rgb565) pm::display::InstallHeadless(s.cx, s.cy, pm::PixelFormat::Rgb565);
        Draw(s.cx, s.cy, background, image);
    }
    void TearDown() override {
        CanvasTest::TearDown();
        pm::display::Install(nullptr);
    }

    // Every pel up to column cxScreen and row cyScreen as the screen model
    // has it (at 16 bits, in the bits the display keeps); the margin untouched.
    void ExpectModel(LONG background, LONG image, bool rgb565) {
        const model::Image want{record.cxScreen, record.cyScreen, background, image};
        const uint32_t kept = rgb565 ? 0xF8FCF8 : 0xFFFFFF;
        for (LONG y = 0; y <= record.cyScreen; ++y)
            for (LONG x = 0; x <= record.cxScreen; ++x)
                ASSERT_EQ(At(x, y) & kept, model::ImageRgb(want, x, y) & kept) << "pel " << x << ", " << y;
        ExpectMarginUntouched();
    }
};

const Screen kScreens[] = {
    {1024, 768, false}, {200, 150, false},  // narrower than 256: levels are skipped
    {333, 201, false},                      // odd: parts one pel wider here and there
    {640, 480, true},   {7, 5, false},     {1, 1, false},
};

class PerScreen : public ImageTest, public ::testing::WithParamInterface<Screen> {};

// Ramps, Lines, Checkerboard and Colour bars on backgrounds they ignore or
// draw on, each pel against the model.
TEST_P(PerScreen, RampsLinesCheckerboardAndBarsAsModelled) {
    const Screen& s = GetParam();
    for (LONG image : {kRamps, kLines, kCheckerboard, kColorBars})
        for (LONG background : {0, 3}) {
            SCOPED_TRACE(testing::Message() << "image " << image << " on background " << background);
            DrawOn(s, background, image);
            ASSERT_FALSE(HasFatalFailure());
            ExpectModel(background, image, s.rgb565);
            ASSERT_FALSE(HasFatalFailure());
        }
}

INSTANTIATE_TEST_SUITE_P(Screens, PerScreen, ::testing::ValuesIn(kScreens),
                         [](const ::testing::TestParamInfo<Screen>& info) { return Name(info.param); });

// At 16 bits a ramp has as many steps as the display has levels: red and
// blue keep the top 5 bits of the level (32 steps), green the top 6 (64).
TEST_F(ImageTest, RampsAt16BitsStepByTheDisplaysLevels) {
    DrawOn({1024, 768, true}, 0, kRamps);
    struct Band {
        LONG y;
        size_t steps;
    } bands[] = {{96 * 5, 32}, {96 * 3, 64}, {96 * 1, 32}};  // red, green, blue
    for (const Band& b : bands) {
        std::vector<LONG> steps, want;  // where a step begins, inside the outline
        for (LONG x = 2; x < 1023; ++x)
            if (At(x, b.y) != At(x - 1, b.y)) steps.push_back(x);
        for (size_t i = 1; i < b.steps; ++i) want.push_back(LONG(i * 1024 / b.steps));
        EXPECT_EQ(steps, want) << "band at y " << b.y;
    }
}

// The images drawn in their own colours leave the canvas's colour table as
// the background fill expects it.
TEST_F(ImageTest, BackgroundAfterAColouredImageKeepsItsColour) {
    for (LONG image : {kRamps, kColorBars, kLevels}) {
        Draw(64, 48, 0, image);
        record.lBackground = 2;
        ChangeBackground();
        EXPECT_EQ(At(10, 10), kRed) << "after image " << image;
    }
}

class TextTest : public ImageTest, public ::testing::WithParamInterface<Screen> {};

// Blocks of four lines of the system font and two at twice its size, each
// block closed by a full rule, repeated down from the top; only the two
// colours, the large lines in whole 2 x 2 pels, and the outline.
TEST_P(TextTest, BlocksOfSharpTextWithRulesRepeatedFromTheTop) {
    const Screen& s = GetParam();
    DrawOn(s, 4, kText);
    ASSERT_FALSE(HasFatalFailure());
    const uint32_t fg = kBlack, bg = Shown(kBlue, s.rgb565);
    const LONG lh = pm::text::Metrics().height;
    // rows counted from the top of a block pair
    const LONG period = 8 * lh + 10, smallRule = 4 * lh + 4, largeRule = period - 1;
    const LONG largeFirst = smallRule + 3, largeEnd = largeFirst + 4 * lh;
    const std::vector<LONG> blankRows = {1, smallRule - 2, smallRule - 1, smallRule + 1, smallRule + 2,
                                         largeEnd, largeEnd + 1};
    auto at = [&](LONG x, LONG r) { return At(x, s.cy - 1 - r); };

    for (LONG r = 0; r < s.cy; ++r) {
        LONG inBlock = r % period;
        bool rule = inBlock == smallRule || inBlock == largeRule;
        bool blank = std::count(blankRows.begin(), blankRows.end(), inBlock) > 0;
        bool inkSeen = false;
        for (LONG x = 0; x < s.cx; ++x) {
            uint32_t got = at(x, r);
            if (OnOutline(x, s.cy - 1 - r)) {
                ASSERT_EQ(got, fg) << "outline at " << x << ", row " << r << " from the top";
                continue;
            }
            ASSERT_TRUE(got == fg || got == bg) << "pel " << x << ", row " << r << " from the top";
            if (rule || blank || x < 2) {
                ASSERT_EQ(got, rule ? fg : bg) << "pel " << x << ", row " << r;
            }
            inkSeen |= got == fg;
            if (r + period < s.cy - 1 && x < s.cx - 1) {
                ASSERT_EQ(at(x, r + period), got) << "pel " << x << ", row " << r << " one period on";
            }
            bool large = inBlock >= largeFirst && inBlock < largeEnd;
            if (large && (inBlock - largeFirst) % 2 == 1 && x % 2 == 1 && x >= 3 && x < s.cx - 1 && r < s.cy - 1) {
                ASSERT_EQ(at(x - 1, r - 1), got) << "large pel " << x << ", row " << r;
                ASSERT_EQ(at(x, r - 1), got) << "large pel " << x << ", row " << r;
                ASSERT_EQ(at(x - 1, r), got) << "large pel " << x << ", row " << r;
            }
        }
        // the middle row of every line of text carries ink
        LONG line = inBlock < smallRule ? (inBlock - 2) % lh : (inBlock - largeFirst) % (2 * lh);
        bool middle = inBlock >= 2 && inBlock < smallRule - 2 ? line == lh / 2
                                                               : inBlock >= largeFirst && inBlock < largeEnd && line == lh;
        if (middle && s.cx > 20 && r < s.cy - 1) {
            EXPECT_TRUE(inkSeen) << "row " << r << " from the top";
        }
    }
    ExpectMarginUntouched();
}

// A line as the font draws its phrase in one piece, repeated past xEnd,
// from pen position x, on a bitmap of the canvas's format cxEnd x cy.
class LineModel {
public:
    LineModel(const char* phrase, LONG x, LONG cxEnd, LONG cy, LONG background, LONG colour) {
        hdc_ = DevOpenDC(NULLHANDLE, OD_MEMORY, "*", 0L, nullptr, NULLHANDLE);
        SIZEL page = {0, 0};
        hps_ = GpiCreatePS(NULLHANDLE, hdc_, &page, PU_PELS | GPIF_DEFAULT | GPIT_MICRO | GPIA_ASSOC);
        LONG formats[2] = {0, 0};
        GpiQueryDeviceBitmapFormats(hps_, 2L, formats);
        BITMAPINFOHEADER2 bmih = {};
        bmih.cbFix = sizeof bmih;
        bmih.cx = ULONG(cxEnd);
        bmih.cy = ULONG(cy);
        bmih.cPlanes = USHORT(formats[0]);
        bmih.cBitCount = USHORT(formats[1]);
        hbm_ = GpiCreateBitmap(hps_, &bmih, 0L, nullptr, nullptr);
        GpiSetBitmap(hps_, hbm_);
        GpiSetColor(hps_, background);
        POINTL ptl = {0, 0};
        GpiMove(hps_, &ptl);
        ptl = {cxEnd - 1, cy - 1};
        GpiBox(hps_, DRO_FILL, &ptl, 0, 0);
        std::string text = phrase;
        while (pm::text::TextWidth(text) < cxEnd + pm::text::TextWidth(phrase)) text += phrase;
        RECTL rcl = {x, 0, cxEnd, cy};
        WinDrawText(hps_, LONG(text.size()), text.c_str(), &rcl, colour, 0, DT_LEFT | DT_TOP);
        pels_ = pm::gpi::BitmapSurface(hbm_);
    }
    ~LineModel() {
        pels_.reset();
        GpiSetBitmap(hps_, NULLHANDLE);
        GpiDeleteBitmap(hbm_);
        GpiDestroyPS(hps_);
        DevCloseDC(hdc_);
    }
    // Pel x of row r, counted from the top.
    uint32_t At(LONG x, LONG r) const { return pm::RgbFromPel(pels_->Format(), pels_->PelAt(x, pels_->Height() - 1 - r)); }

private:
    HDC hdc_;
    HPS hps_;
    HBITMAP hbm_;
    std::shared_ptr<const pm::Surface> pels_;
};

// Each line of the first block is its phrase as the font draws it in one
// piece, two pels in from the left: the large ones at half the screen's
// width with every pel doubled.
TEST_P(TextTest, LinesAreTheirPhrasesDrawnInOnePiece) {
    const Screen& s = GetParam();
    DrawOn(s, 4, kText);
    ASSERT_FALSE(HasFatalFailure());
    const LONG lh = pm::text::Metrics().height;
    const LONG largeFirst = 4 * lh + 7;  // row from the top
    struct Line {
        const char* phrase;
        LONG top;  // row from the top
        bool large;
    } lines[] = {
        {"The quick brown fox jumps over the lazy dog. ", 2, false},
        {"THE QUICK BROWN FOX JUMPS OVER THE LAZY DOG! ", 2 + lh, false},
        {"0123456789 +-*/=<>()[]{} @#$%&?!.,:;'\"^_|\\ ", 2 + 2 * lh, false},
        {"illI1| mnrn mwMW oO0Q cl db qp ", 2 + 3 * lh, false},
        {"The quick brown fox jumps over the lazy dog. ", largeFirst, true},
        {"0123456789 ABCDEFGHIJKLMNOPQRSTUVWXYZ ", largeFirst + 2 * lh, true},
    };
    for (const Line& line : lines) {
        const LONG scale = line.large ? 2 : 1;
        const LineModel want(line.phrase, 2 / scale, (s.cx + scale - 1) / scale, lh, CLR_BLUE, CLR_BLACK);
        for (LONG r = line.top; r < line.top + scale * lh && r < s.cy - 1; ++r)
            for (LONG x = 1; x < s.cx - 1; ++x)
                ASSERT_EQ(At(x, s.cy - 1 - r), want.At(x / scale, (r - line.top) / scale))
                    << "pel " << x << ", row " << r << " from the top, line \"" << line.phrase << "\"";
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, TextTest,
                         // from about 1200 wide the large lines too are copied on from their first phrases
                         ::testing::Values(Screen{1024, 768, false}, Screen{1920, 1080, false}, Screen{2561, 1440, true},
                                           Screen{333, 401, false}, Screen{640, 480, true}, Screen{200, 150, false},
                                           Screen{7, 5, false}),
                         [](const ::testing::TestParamInfo<Screen>& info) { return Name(info.param); });

struct LevelsCase {
    Screen screen;
    bool labels;  // room for the labels under the patches
};

class LevelsTest : public ImageTest, public ::testing::WithParamInterface<LevelsCase> {};

// Upper half black with patches 0 to 15, lower half white with 240 to 255,
// each in the middle of its sixteenth of the width; under each patch its
// level in mid-grey where the number fits; nothing else.
TEST_P(LevelsTest, PatchesOnBlackAndWhiteWithTheirLevelsUnder) {
    const LevelsCase& c = GetParam();
    const Screen& s = c.screen;
    DrawOn(s, 1, kLevels);
    ASSERT_FALSE(HasFatalFailure());
    const uint32_t grey = Shown(0x808080, s.rgb565);
    const LONG k = model::LabelScale(s.cy);  // the labels' scale: font pels drawn k x k
    const LONG cyText = k * pm::text::Metrics().height;
    LONG yHalf = s.cy - s.cy / 2;  // lowest row of the upper half
    struct Half {
        LONG bottom, top, fill, first;
    } halves[2] = {{yHalf, s.cy - 1, 0, 0}, {0, yHalf - 1, 255, 240}};

    LONG slotWidth[16] = {};
    for (LONG x = 0; x < s.cx; ++x) ++slotWidth[x * 16 / s.cx];
    std::vector<int> greyPels(32, 0);
    for (int h = 0; h < 2; ++h) {
        const Half& half = halves[h];
        LONG height = half.top - half.bottom + 1;
        LONG patchTop = half.top - height / 8, patchBottom = patchTop - height / 2 + 1;
        LONG labelTop = patchBottom - (cyText / 3 + 1);  // exclusive
        bool labelRows = labelTop - cyText > half.bottom;
        uint32_t fill = Shown(half.fill * 0x010101, s.rgb565);
        for (LONG y = half.bottom; y <= half.top; ++y)
            for (LONG x = 0, slotStart = 0; x < s.cx; ++x) {
                LONG slot = x * 16 / s.cx;
                if (x > 0 && slot != (x - 1) * 16 / s.cx) slotStart = x;
                LONG margin = slotWidth[slot] / 8;
                bool inPatch = x >= slotStart + margin && x < slotStart + slotWidth[slot] - margin &&
                               y >= patchBottom && y <= patchTop;
                uint32_t want = inPatch ? Shown((half.first + slot) * 0x010101, s.rgb565) : fill;
                if (OnOutline(x, y)) want = model::Contrasting(fill);
                uint32_t got = At(x, y);
                bool inLabel = labelRows && y < labelTop && y >= labelTop - cyText && !inPatch && !OnOutline(x, y);
                // the level at k times the font's size, centred in its slot
                const std::string text = std::to_string(half.first + slot);
                const LONG left = slotStart + (slotWidth[slot] - model::LabelWidth(text, k)) / 2;
                if (inLabel && model::LabelInk(text, k, x - left, y - (labelTop - cyText))) {
                    if (got == grey) ++greyPels[h * 16 + slot];
                    else ASSERT_EQ(got, fill) << "label pel " << x << ", " << y;  // a label left out
                    continue;
                }
                ASSERT_EQ(got, want) << "pel " << x << ", " << y;
            }
    }
    for (int i = 0; i < 32; ++i) {
        LONG level = i < 16 ? i : 224 + i;
        bool fits = k * pm::text::TextWidth(std::to_string(level)) <= slotWidth[i % 16];
        EXPECT_EQ(greyPels[i] > 0, c.labels && fits) << "label " << level;
    }
    for (LONG y = 0; y <= s.cy; ++y) ASSERT_EQ(At(s.cx, y), kWhite) << "column cx keeps the background";
    for (LONG x = 0; x <= s.cx; ++x) ASSERT_EQ(At(x, s.cy), kWhite) << "row cy keeps the background";
    ExpectMarginUntouched();
}

INSTANTIATE_TEST_SUITE_P(Screens, LevelsTest,
                         ::testing::Values(LevelsCase{{1024, 768, false}, true}, LevelsCase{{2560, 1440, false}, true},
                                           LevelsCase{{200, 150, false}, true},
                                           LevelsCase{{333, 201, false}, true}, LevelsCase{{640, 480, true}, true},
                                           LevelsCase{{160, 60, false}, false}, LevelsCase{{7, 5, false}, false}),
                         [](const ::testing::TestParamInfo<LevelsCase>& info) { return Name(info.param.screen); });

}  // namespace
}  // namespace render_test
