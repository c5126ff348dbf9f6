// How an X11 output shows the screen, as RandR tells: where the screen's
// pels do not reach its pixels one to one (xrandr --scale, --scale-from,
// --transform), the user hears of it.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace pm::display {

struct OutputTransform {
    std::string output;  // "DP-1"
    int x = 0, y = 0;    // its corner on the screen
    int modeWidth = 0, modeHeight = 0;
    // From the output's pixels to the screen's pels, row-major; the identity
    // where they map 1:1.
    std::array<double, 9> matrix{1, 0, 0, 0, 1, 0, 0, 0, 1};
    // RandR's rotation and reflection bits (RR_Rotate_0 alone: none). A
    // rotated output still shows each pel on one pixel.
    unsigned rotation = 1;
};

// The output RandR shows at (x, y) of a screen, of those given: the one
// named so where there is one (every screen's outputs begin at (0, 0)),
// else the first there (SDL names a display after its monitor's EDID where
// it has one, not after the output); null where none is.
const OutputTransform* OutputCalled(const std::vector<OutputTransform>& outputs, const std::string& name, int x,
                                    int y);

// How the output scales the screen, for a list: "1", "2x2", "1.25x1.25",
// or "transformed" for a matrix that is more than a scale.
std::string ScaleText(const OutputTransform& o);

// One warning line for an output that does not show the screen 1:1, naming
// the output, its mode, the scale (or the matrix) and how to undo it; empty
// for the identity.
std::string TransformWarning(const OutputTransform& o);

}  // namespace pm::display
