/*
 * Finds the output at a place on the screen and puts its matrix into words. The short text and the
 * warning sort the matrix the same way: the identity first, then a plain scale, and whatever is
 * left counts as a transform, which the warning spells out in full.
 */
#include "display/sdl/output_transform.h"

#include <cstdio>

namespace pm::display {

namespace {

std::string Number(double v) {
    char text[32];
    // Four significant digits: 1.25 stays 1.25, 1.33333 becomes 1.333.
    std::snprintf(text, sizeof text, "%.4g", v);
    return text;
}

// What xrandr --scale and --scale-from set: a scale on each axis alone.
bool PlainScale(const std::array<double, 9>& m) {
    return m[1] == 0 && m[2] == 0 && m[3] == 0 && m[5] == 0 && m[6] == 0 && m[7] == 0 && m[8] == 1;
}

// An exact comparison with the default matrix; rotation is not looked at, so an output that is
// only rotated brings no warning.
bool Identity(const OutputTransform& o) { return o.matrix == OutputTransform{}.matrix; }

}  // namespace

const OutputTransform* OutputCalled(const std::vector<OutputTransform>& outputs, const std::string& name, int x,
                                    int y) {
    const OutputTransform* there = nullptr;
    for (const OutputTransform& o : outputs) {
        if (o.x != x || o.y != y) continue;
        if (o.output == name) return &o;
        // Kept as the fallback while the search goes on, since a later output at the same corner
        // may still match by name.
        if (!there) there = &o;
    }
    return there;
}

std::string ScaleText(const OutputTransform& o) {
    if (Identity(o)) return "1";
    if (!PlainScale(o.matrix)) return "transformed";
    return Number(o.matrix[0]) + "x" + Number(o.matrix[4]);
}

std::string TransformWarning(const OutputTransform& o) {
    if (Identity(o)) return {};
    const std::string mode = std::to_string(o.modeWidth) + "x" + std::to_string(o.modeHeight);
    // Each kind names its own xrandr option to undo it.
    if (PlainScale(o.matrix))
        return "output " + o.output + " (" + mode + ", scale " + ScaleText(o) +
               ") shows the X screen scaled through RandR: pels will not map 1:1; set its scale to 1 (xrandr --output " +
               o.output + " --scale 1x1)";
    std::string matrix;
    for (double v : o.matrix) {
        if (!matrix.empty()) matrix += ',';
        matrix += Number(v);
    }
    return "output " + o.output + " (" + mode + ", transform " + matrix +
           ") shows the X screen transformed through RandR: pels will not map 1:1; undo it (xrandr --output " +
           o.output + " --transform none)";
}

}  // namespace pm::display
