/*
 * Checks two calculations that need no compositor: laying a screen out in the buffer of a turned
 * output, and deciding how a window is declared for an output's scale. For the first, Screen holds
 * six letters as pels, CopyTurned writes them into a buffer and Letters prints it, so an
 * orientation reads as text; TurnedBox must then name the pels a partial copy touches. For the
 * second, Facts packs sizes and scales, Judge turns them into a buffer scale, a viewport and a
 * problem line, and ScaleText words the scale.
 */
#include <gtest/gtest.h>
#include <wayland-client-protocol.h>

#include <cstring>
#include <string>
#include <vector>

#include "display/wayland/buffer_transform.h"
#include "display/wayland/surface_scale.h"

namespace pm::display::wayland {
namespace {

// A 3 x 2 screen with a distinct pel at each place, top row "a b c", bottom
// row "d e f".
struct Screen {
    Surface pels{3, 2, PixelFormat::Xrgb8888};
    Screen() {
        const char* rows[2] = {"def", "abc"};  // y = 0 is the bottom row
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x) {
                // The pel's value is the letter's own character code, which is what lets Letters
                // print a buffer.
                const uint32_t v = uint32_t(rows[y][x]);
                std::memcpy(pels.Row(y) + 4 * x, &v, 4);
            }
    }
};

// The buffer's pels top-down, row by row ("cf/be/ad").
std::string Letters(const std::vector<uint32_t>& buffer, int width) {
    std::string out;
    for (size_t i = 0; i < buffer.size(); ++i) {
        // A slash goes before every row but the first: with width 2, before pels 2 and 4. The
        // width must be the buffer's, not the screen's.
        if (i && i % size_t(width) == 0) out += '/';
        out += char(buffer[i]);
    }
    return out;
}

// The output's orientation as the protocol defines it: mirrored around the
// vertical axis first where flipped, then turned counter-clockwise.
TEST(WaylandBufferTransform, EachTransformLaysTheScreenInTheOutputsOrientation) {
    // Turning "abc/def" by 90 counter-clockwise makes its right column the top row: "cf/be/ad".
    // With the flip it is "cba/fed" first, whose right column is a, d, hence "ad/be/cf".
    struct Case {
        int32_t transform;
        const char* buffer;
    } cases[] = {
        {WL_OUTPUT_TRANSFORM_NORMAL, "abc/def"},
        {WL_OUTPUT_TRANSFORM_90, "cf/be/ad"},
        {WL_OUTPUT_TRANSFORM_180, "fed/cba"},
        {WL_OUTPUT_TRANSFORM_270, "da/eb/fc"},
        {WL_OUTPUT_TRANSFORM_FLIPPED, "cba/fed"},
        {WL_OUTPUT_TRANSFORM_FLIPPED_90, "ad/be/cf"},
        {WL_OUTPUT_TRANSFORM_FLIPPED_180, "def/abc"},
        {WL_OUTPUT_TRANSFORM_FLIPPED_270, "fc/eb/da"},
    };
    Screen screen;
    for (const Case& c : cases) {
        const int width = SwapsSides(c.transform) ? 2 : 3;
        // A dot is no letter of the screen, so a pel that the copy missed shows up in the text.
        std::vector<uint32_t> buffer(6, '.');
        // The screen's origin is at the lower left while the buffer is filled top-down; the last
        // argument is the buffer's row length in bytes.
        CopyTurned(screen.pels.View(), RECTL{0, 0, 3, 2}, c.transform, reinterpret_cast<uint8_t*>(buffer.data()),
                   size_t(width) * 4);
        EXPECT_EQ(Letters(buffer, width), c.buffer) << "transform " << c.transform;
    }
}

// Copying an area writes exactly the pels TurnedBox names for it, which are
// the ones the whole copy puts there.
TEST(WaylandBufferTransform, AnAreaLandsInItsBoxOnly) {
    Screen screen;
    const RECTL area{1, 1, 3, 2};  // "b c" of the top row
    // The protocol numbers the eight transforms 0 to 7 in a row, so counting covers them all.
    for (int32_t t = WL_OUTPUT_TRANSFORM_NORMAL; t <= WL_OUTPUT_TRANSFORM_FLIPPED_270; ++t) {
        const int width = SwapsSides(t) ? 2 : 3;
        std::vector<uint32_t> whole(6, '.'), part(6, '.');
        CopyTurned(screen.pels.View(), RECTL{0, 0, 3, 2}, t, reinterpret_cast<uint8_t*>(whole.data()), width * 4);
        CopyTurned(screen.pels.View(), area, t, reinterpret_cast<uint8_t*>(part.data()), width * 4);
        // The size passed is the screen's, before any turn. For a turn by 90 the buffer is
        // "cf/be/ad", so "b c" becomes the box at (0, 0), one wide and two high.
        const BufferBox box = TurnedBox(area, 3, 2, t);
        EXPECT_EQ(box.width * box.height, 2) << "transform " << t;
        for (int i = 0; i < 6; ++i) {
            const int x = i % width, y = i / width;
            const bool inside = x >= box.x && x < box.x + box.width && y >= box.y && y < box.y + box.height;
            // Inside the box the partial copy must equal the whole one; outside, the dots must be
            // untouched.
            EXPECT_EQ(char(part[size_t(i)]), inside ? char(whole[size_t(i)]) : '.') << "transform " << t << " pel " << i;
            if (inside) {
                // Ties the box to the letters themselves: agreeing with the whole copy would not
                // show that the box covers the area asked for.
                EXPECT_TRUE(whole[size_t(i)] == 'b' || whole[size_t(i)] == 'c');
            }
        }
    }
}

// Sizes in order: the screen in pels, the window in the compositor's units (0 where left to the
// window), and the output in those units. The preferred scale counts 120ths, so 180 is 1.5, and 0
// means none was sent.
ScaleFacts Facts(int sw, int sh, int lw, int lh, int scale, int ow, int oh, int preferred = 0, bool viewporter = true) {
    ScaleFacts f;
    f.screenWidth = sw, f.screenHeight = sh;
    f.surfaceWidth = lw, f.surfaceHeight = lh;
    f.outputScale = scale;
    f.logicalWidth = ow, f.logicalHeight = oh;
    f.preferred120 = preferred;
    f.viewporter = viewporter;
    f.output = "output X";
    return f;
}

// What compositors were seen to send, and how the window must be declared:
// buffer scale, viewport, and a line only where pels cannot map 1:1.
TEST(WaylandSurfaceScale, JudgedFromWhatTheCompositorDoesWithTheWindow) {
    // A viewport of 0 x 0 means none is set. Where 1920 pels cover 1280 units the scale is 1.5
    // although the output announces 2, so the buffer keeps scale 1 and a 1280x720 viewport does
    // the fitting.
    struct Case {
        const char* what;
        ScaleFacts facts;
        int32_t bufferScale, viewportWidth, viewportHeight;
        const char* problem;  // a part of the line; "" for none
    } cases[] = {
        {"scale 1", Facts(1920, 1080, 1920, 1080, 1, 1920, 1080), 1, 0, 0, ""},
        {"scale 2", Facts(1920, 1080, 960, 540, 2, 960, 540), 2, 0, 0, ""},
        {"turned output", Facts(1080, 1920, 540, 960, 2, 540, 960), 2, 0, 0, ""},
        {"fraction, no scale protocol", Facts(1920, 1080, 1280, 720, 2, 1280, 720), 1, 1280, 720, ""},
        {"1.25, no scale protocol", Facts(1920, 1080, 1536, 864, 2, 1536, 864), 1, 1536, 864, ""},
        {"whole scale that does not divide", Facts(1024, 768, 341, 256, 3, 341, 256), 1, 341, 256,
         "1024x768 is not a multiple of the scale 3"},
        {"fraction, size in units rounded", Facts(1024, 768, 682, 512, 2, 682, 512), 1, 682, 512,
         "its size in the compositor's units, 682x512, is not 1024x768 divided by its scale"},
        {"size left to the window", Facts(1920, 1080, 0, 0, 2, 1280, 720), 1, 1280, 720, ""},
        {"logical size in pixels (physical layout)", Facts(1920, 1080, 960, 540, 2, 1920, 1080), 2, 0, 0, ""},
        {"preferred 1.5", Facts(1920, 1080, 1280, 720, 2, 1280, 720, 180), 1, 1280, 720, ""},
        {"preferred 2", Facts(1920, 1080, 960, 540, 2, 960, 540, 240), 2, 0, 0, ""},
        {"preferred 1.25, size rounded", Facts(1366, 768, 1093, 614, 2, 1093, 614, 150), 1, 1093, 614, ""},
        {"preferred 1.25, size short", Facts(1366, 768, 1092, 614, 2, 1092, 614, 150), 1, 1092, 614,
         "1092x614, is not 1366x768 divided by its scale"},
        {"preferred whole scale that does not divide", Facts(1024, 768, 341, 256, 3, 341, 256, 360), 1, 341, 256,
         "1024x768 is not a multiple of the scale 3"},
        {"fraction without a viewporter", Facts(1920, 1080, 1280, 720, 2, 1280, 720, 0, false), 2, 0, 0,
         "scales windows by a fraction, and the compositor offers no wp_viewporter"},
        {"whole scale that does not divide, no viewporter", Facts(1024, 768, 341, 256, 3, 341, 256, 0, false), 1, 0,
         0, "1024x768 is not a multiple of the scale 3"},
        {"window smaller than the output", Facts(1920, 1080, 800, 600, 1, 1920, 1080), 1, 800, 600,
         "made the window 800x600 in its units, not the size of output X (1920x1080, scale 1)"},
        {"fraction, window sized for the whole scale above it", Facts(1920, 1080, 960, 540, 2, 1280, 720), 1, 960, 540,
         "made the window 960x540"},
        {"scale 2 told, window left at scale 1", Facts(1920, 1080, 1920, 1080, 2, 960, 540), 1, 1920, 1080,
         "made the window 1920x1080"},
    };
    for (const Case& c : cases) {
        // A preferred scale allows for rounding: 150 is 1.25, 1366 / 1.25 = 1092.8 and 768 / 1.25
        // = 614.4, so 1093x614 passes without a line while 1092x614 is reported.
        const Presentation p = Judge(c.facts);
        EXPECT_EQ(p.bufferScale, c.bufferScale) << c.what;
        EXPECT_EQ(p.viewportWidth, c.viewportWidth) << c.what;
        EXPECT_EQ(p.viewportHeight, c.viewportHeight) << c.what;
        // A problem is matched by a part of its line, but where none is expected the line must be
        // empty.
        if (*c.problem) {
            EXPECT_NE(p.problem.find(c.problem), std::string::npos) << c.what << ": " << p.problem;
        } else {
            EXPECT_EQ(p.problem, "") << c.what;
        }
    }
}

// The scale the user set, never one made up from sides that a turn swapped.
TEST(WaylandSurfaceScale, ScaleTextIsTheOneSet) {
    // The sides of a turned output are compared as given, 1080 with 1080 and 1920 with 1920, which
    // makes 1.
    EXPECT_EQ(ScaleText(Facts(1080, 1920, 0, 0, 1, 1080, 1920)), "1");
    EXPECT_EQ(ScaleText(Facts(1920, 1080, 0, 0, 2, 1280, 720)), "1.5");
    // Here the output's size in units equals its pels, so dividing would give 1; the announced
    // scale 2 is the answer.
    EXPECT_EQ(ScaleText(Facts(1920, 1080, 0, 0, 2, 1920, 1080)), "2");
    // 1024 / 341 is slightly over 3 because the size was rounded; the text still gives the whole
    // scale.
    EXPECT_EQ(ScaleText(Facts(1024, 768, 0, 0, 3, 341, 256)), "3");
    EXPECT_EQ(ScaleText(Facts(1920, 1080, 0, 0, 2, 1536, 864, 150)), "1.25");
}

}  // namespace
}  // namespace pm::display::wayland
