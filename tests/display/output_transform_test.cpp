#include "display/sdl/output_transform.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pm::display {
namespace {

// What xrandr sets, as RandR reports it back: the matrix from the output's
// pixels to the screen's pels.
TEST(OutputTransform, ScaleAndOneLineForWhatIsNotOneToOne) {
    // Both endings start with the bracket that closes the one opened in each case's own text.
    const std::string scaled = ") shows the X screen scaled through RandR: pels will not map 1:1; set its scale to 1 "
                               "(xrandr --output DP-1 --scale 1x1)";
    const std::string transformed = ") shows the X screen transformed through RandR: pels will not map 1:1; undo it "
                                    "(xrandr --output DP-1 --transform none)";
    struct Case {
        const char* what;
        std::array<double, 9> matrix;
        const char* scale;  // as a list shows it
        std::string said;   // empty: nothing to say
    };
    // Matrices are listed row by row. Scaling from 1280x960 on a 1024x768 output gives 1280 / 1024
    // = 960 / 768 = 1.25; a shift leaves the scale at 1 but still counts as a transform.
    const Case cases[] = {
        {"identity", {1, 0, 0, 0, 1, 0, 0, 0, 1}, "1", ""},
        {"--scale 2x2", {2, 0, 0, 0, 2, 0, 0, 0, 1}, "2x2", "output DP-1 (1024x768, scale 2x2" + scaled},
        {"--scale-from 1280x960", {1.25, 0, 0, 0, 1.25, 0, 0, 0, 1}, "1.25x1.25",
         "output DP-1 (1024x768, scale 1.25x1.25" + scaled},
        {"--scale 0.5x1", {0.5, 0, 0, 0, 1, 0, 0, 0, 1}, "0.5x1", "output DP-1 (1024x768, scale 0.5x1" + scaled},
        {"a shift by 10 pels", {1, 0, 10, 0, 1, 0, 0, 0, 1}, "transformed",
         "output DP-1 (1024x768, transform 1,0,10,0,1,0,0,0,1" + transformed},
        {"keystone", {1, 0.1, 0, 0, 1, 0, 0, 0.0002, 1}, "transformed",
         "output DP-1 (1024x768, transform 1,0.1,0,0,1,0,0,0.0002,1" + transformed},
    };
    for (const Case& c : cases) {
        const OutputTransform o{"DP-1", 0, 0, 1024, 768, c.matrix};
        EXPECT_EQ(ScaleText(o), c.scale) << c.what;
        EXPECT_EQ(TransformWarning(o), c.said) << c.what;
    }
}

// SDL names a display after its monitor where the EDID names one; RandR's
// output is found by its corner then. Two X screens both have outputs at
// (0, 0): there the name tells them apart.
TEST(OutputTransform, OutputFoundByNameAndCorner) {
    const std::vector<OutputTransform> outputs = {
        {"HDMI-1", 0, 0, 1920, 1080}, {"DP-1", 1920, 0, 1024, 768}, {"DP-2", 0, 0, 800, 600}};
    struct Case {
        const char* name;
        int x, y;
        std::string found;  // empty: none
    };
    const Case cases[] = {
        {"DP-1", 1920, 0, "DP-1"},
        {"DP-2", 0, 0, "DP-2"},
        {"HDMI-1", 0, 0, "HDMI-1"},
        {"DELL U2415", 1920, 0, "DP-1"},
        {"DELL U2415", 0, 0, "HDMI-1"},
        {"DP-1", 1000, 0, ""},
    };
    for (const Case& c : cases) {
        const OutputTransform* o = OutputCalled(outputs, c.name, c.x, c.y);
        EXPECT_EQ(o ? o->output : "", c.found) << c.name << " at " << c.x;
    }
}

}  // namespace
}  // namespace pm::display
