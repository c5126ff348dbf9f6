#include "display/sdl/output_transform.h"

#include <cstdio>

namespace pm::display {

namespace {

std::string Number(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.4g", v);
    return text;
}

}  // namespace

std::string TransformWarning(const OutputTransform& o) {
    const auto& m = o.matrix;
    if (m == OutputTransform{}.matrix) return {};
    const std::string mode = std::to_string(o.modeWidth) + "x" + std::to_string(o.modeHeight);
    // What xrandr --scale and --scale-from set: a scale on each axis alone.
    const bool scale = m[1] == 0 && m[2] == 0 && m[3] == 0 && m[5] == 0 && m[6] == 0 && m[7] == 0 && m[8] == 1;
    if (scale)
        return "output " + o.output + " (" + mode + ", scale " + Number(m[0]) + "x" + Number(m[4]) +
               ") shows the X screen scaled through RandR: pels will not map 1:1; set its scale to 1 (xrandr --output " +
               o.output + " --scale 1x1)";
    std::string matrix;
    for (double v : m) {
        if (!matrix.empty()) matrix += ',';
        matrix += Number(v);
    }
    return "output " + o.output + " (" + mode + ", transform " + matrix +
           ") shows the X screen transformed through RandR: pels will not map 1:1; undo it (xrandr --output " +
           o.output + " --transform none)";
}

}  // namespace pm::display
