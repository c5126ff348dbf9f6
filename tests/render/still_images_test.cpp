// Geometry, Gamma, Broadcast bars, Flicker and Motion (as they stand at a
// frame), the grey backgrounds and the line colours: every pel against the
// screen model at the common screen sizes and an odd one, at 24 and 16 bits
// a pel; and the geometry's cells measured on the canvas itself.
#include <algorithm>
#include <set>
#include <string>

#include "canvas_fixture.h"
#include "display/headless/headless.h"
#include "model/test_image.h"

namespace render_test {
namespace {

enum Image {
    kFine = 1,
    kCircles = 3,
    kLines = 5,
    kCheckerboard = 6,
    kGeometry = 10,
    kGamma,
    kBroadcastBars,
    kFlicker,
    kMotion
};

struct Screen {
    LONG cx, cy;
    bool rgb565;
};

std::string Name(const Screen& s) {
    return std::to_string(s.cx) + "x" + std::to_string(s.cy) + (s.rgb565 ? "_16bit" : "");
}

class StillImage : public CanvasTest {
protected:
    void DrawOn(const Screen& s, const model::Image& image) {
        if (s.rgb565) pm::display::InstallHeadless(s.cx, s.cy, pm::PixelFormat::Rgb565);
        record.lLineColor = image.lineColor;
        // the moving images as they stand at some frame (moved less than each mover's way across)
        record.lMotionBar = record.lMotionBlocks = image.moved;
        record.lMotionSpeed = image.speed;
        record.fFlashing = image.flashing;
        record.ulFlickerFrame = ULONG(image.phase);
        record.fBlink = image.blink;
        Draw(s.cx, s.cy, image.background, image.pattern);
    }
    void TearDown() override {
        CanvasTest::TearDown();
        pm::display::Install(nullptr);
    }

    // Every pel up to column cxScreen and row cyScreen as the model has it
    // (at 16 bits in the bits the display keeps); the margin untouched.
    void ExpectModel(const model::Image& want) {
        const auto canvas = Canvas();
        const uint32_t kept = canvas->Format() == pm::PixelFormat::Rgb565 ? 0xF8FCF8 : 0xFFFFFF;
        long differing = 0;
        std::string first;
        for (LONG y = 0; y <= want.cy; ++y)
            for (LONG x = 0; x <= want.cx; ++x) {
                const uint32_t got = pm::RgbFromPel(canvas->Format(), canvas->PelAt(x, y));
                const uint32_t rgb = model::ImageRgb(want, x, y);
                if (((got ^ rgb) & kept) == 0 || ++differing > 3) continue;
                first += " (" + std::to_string(x) + ", " + std::to_string(y) + ") got " + std::to_string(got) +
                         " want " + std::to_string(rgb);
            }
        EXPECT_EQ(differing, 0) << "pels differ from the model, first at" << first;
        ExpectMarginUntouched();
    }
};

const Screen kScreens[] = {
    {1920, 1080, false}, {1920, 1080, true}, {1366, 768, false}, {1366, 768, true}, {3840, 2160, false},
    {3840, 2160, true},  {640, 480, false},  {640, 480, true},   {1001, 751, false}, {1001, 751, true},
};

class StillPerScreen : public StillImage, public ::testing::WithParamInterface<Screen> {};

// Each image on a background and in a line colour it uses or ignores.
TEST_P(StillPerScreen, EveryPelAsModelled) {
    const Screen& s = GetParam();
    const model::Image images[] = {
        {s.cx, s.cy, 0, kGeometry},
        {s.cx, s.cy, 6, kGeometry, 3},
        {s.cx, s.cy, 4, kGamma},
        {s.cx, s.cy, 1, kBroadcastBars, 5},
        {s.cx, s.cy, 7, kFlicker},
        {s.cx, s.cy, 5, kFlicker, 1, 0, 0, true, 1},  // flashing, in its other phase
        {s.cx, s.cy, 0, kFlicker, 0, 0, 0, false, 0, 0, true},  // blinking, still
        {s.cx, s.cy, 6, kFlicker, 4, 0, 0, true, 1, 0, true},   // blinking, the screen lit
        {s.cx, s.cy, 0, kMotion},
        {s.cx, s.cy, 2, kMotion, 1, 300, 12},  // 300 pels on at 12 a frame
    };
    for (const model::Image& image : images) {
        SCOPED_TRACE(testing::Message() << "image " << image.pattern << " on background " << image.background
                                        << ", line colour " << image.lineColor);
        DrawOn(s, image);
        ASSERT_FALSE(HasFatalFailure());
        ExpectModel(image);
        ASSERT_FALSE(HasFatalFailure());
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, StillPerScreen, ::testing::ValuesIn(kScreens),
                         [](const ::testing::TestParamInfo<Screen>& info) { return Name(info.param); });

// Screens too small for what the images lay out: whatever is left of them,
// as the model has it, and no fault.
TEST_F(StillImage, TinyScreensAsModelled) {
    const Screen screens[] = {{1, 1, false}, {2, 2, false}, {3, 1, false}, {1, 3, false}, {7, 5, false}, {33, 17, true}};
    for (const Screen& s : screens) {
        std::vector<model::Image> images;
        for (LONG image : {kGeometry, kGamma, kBroadcastBars, kFlicker, kMotion})
            images.push_back({s.cx, s.cy, 1, image});
        images.push_back({s.cx, s.cy, 1, kFlicker, 3, 0, 0, true, 1, 0, true});  // blinking, the screen lit
        for (const model::Image& want : images) {
            SCOPED_TRACE(testing::Message() << Name(s) << ", image " << want.pattern
                                            << (want.blink ? ", blinking" : ""));
            DrawOn(s, want);
            ASSERT_FALSE(HasFatalFailure());
            ExpectModel(want);
            ASSERT_FALSE(HasFatalFailure());
            pm::display::Install(nullptr);
        }
    }
}

// The lines of the geometry image in one direction: the columns (rows) in
// the pattern colour over more than half the screen, which only full lines
// are; circles and the size cross each one in a few pels only.
std::vector<LONG> FullLines(const pm::Surface& canvas, LONG cx, LONG cy, bool columns) {
    std::vector<LONG> lines;
    for (LONG p = 0; p < (columns ? cx : cy); ++p) {
        LONG inked = 0;
        for (LONG q = 0; q < (columns ? cy : cx); ++q)
            inked += pm::RgbFromPel(canvas.Format(), columns ? canvas.PelAt(p, q) : canvas.PelAt(q, p)) == kWhite;
        if (2 * inked > (columns ? cy : cx)) lines.push_back(p);
    }
    return lines;
}

// The lines between the outlines lie on the middle pel (both middle pels
// of an even side), mirrored about it and one step apart; the step is the
// same across and up, so the cells are square; the shorter side holds
// sixteen of them, up to fewer than eight pels at each edge.
class GeometryPerScreen : public StillImage, public ::testing::WithParamInterface<Screen> {};

TEST_P(GeometryPerScreen, CellsAreSquareAndCentred) {
    const Screen& s = GetParam();
    DrawOn(s, {s.cx, s.cy, 0, kGeometry});
    ASSERT_FALSE(HasFatalFailure());
    const auto canvas = Canvas();
    LONG step[2] = {0, 0};
    for (bool columns : {true, false}) {
        SCOPED_TRACE(columns ? "columns" : "rows");
        const LONG len = columns ? s.cx : s.cy;
        std::vector<LONG> lines = FullLines(*canvas, s.cx, s.cy, columns);
        ASSERT_GE(lines.size(), 4u);
        EXPECT_EQ(lines.front(), 0) << "the outline";
        EXPECT_EQ(lines.back(), len - 1) << "the outline";
        lines = std::vector<LONG>(lines.begin() + 1, lines.end() - 1);
        const std::set<LONG> set(lines.begin(), lines.end());
        const LONG low = (len - 1) / 2, high = len / 2;
        EXPECT_TRUE(set.count(low) && set.count(high)) << "lines on the middle pels " << low << " and " << high;
        for (LONG p : lines) EXPECT_TRUE(set.count(len - 1 - p)) << "line " << p << " mirrored";
        std::set<LONG> gaps;
        for (size_t i = 1; i < lines.size(); ++i)
            if (!(lines[i - 1] == low && lines[i] == high)) gaps.insert(lines[i] - lines[i - 1]);
        ASSERT_EQ(gaps.size(), 1u) << "one step between lines";
        step[columns ? 0 : 1] = *gaps.begin();
        EXPECT_LE(lines.front(), step[columns ? 0 : 1]) << "no room for another cell at the edge";
        if (len == std::min(s.cx, s.cy)) {
            EXPECT_EQ(LONG(lines.size()), len % 2 ? 17 : 18) << "sixteen cells and the middle";
            EXPECT_LT(lines.front(), 8);
        }
    }
    EXPECT_EQ(step[0], step[1]) << "square cells";
}

INSTANTIATE_TEST_SUITE_P(Screens, GeometryPerScreen,
                         ::testing::Values(Screen{1920, 1080, false}, Screen{1366, 768, false}, Screen{3840, 2160, false},
                                           Screen{640, 480, false}, Screen{1001, 751, false}, Screen{768, 1366, false}),
                         [](const ::testing::TestParamInfo<Screen>& info) { return Name(info.param); });

// The grids, circles, lines, checkerboard and geometry in each line colour,
// on a background where the automatic rule would give another.
TEST_F(StillImage, LineColourDrawsEveryLinedImage) {
    for (LONG lineColour = 0; lineColour <= 5; ++lineColour)
        for (LONG image : {kFine, kCircles, kLines, kCheckerboard, kGeometry, kFlicker}) {
            SCOPED_TRACE(testing::Message() << "image " << image << ", line colour " << lineColour);
            const model::Image want{320, 240, 2, image, lineColour};
            DrawOn({320, 240, false}, want);
            ASSERT_FALSE(HasFatalFailure());
            ExpectModel(want);
            ASSERT_FALSE(HasFatalFailure());
        }
}

// Text in the line colour: only it and the background, and each.
TEST_F(StillImage, TextTakesTheLineColour) {
    record.lLineColor = 3;
    Draw(320, 240, 0, 9);
    std::set<uint32_t> seen;
    for (LONG y = 0; y < 240; ++y)
        for (LONG x = 0; x < 320; ++x) seen.insert(At(x, y));
    EXPECT_EQ(seen, (std::set<uint32_t>{kBlack, kRed}));
    record.lLineColor = 5;
    Draw(320, 240, 1, 9);
    seen.clear();
    for (LONG y = 0; y < 240; ++y)
        for (LONG x = 0; x < 320; ++x) seen.insert(At(x, y));
    EXPECT_EQ(seen, (std::set<uint32_t>{kBlue, kWhite}));
}

}  // namespace
}  // namespace render_test
