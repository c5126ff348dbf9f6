// The test image worked out from its geometry alone, pel by pel, apart from
// the drawing routines: what canvas pel (x, y) must hold for a screen size,
// a background and a pattern.
#pragma once

#include <cstdint>

#include "pm.h"

namespace model {

inline constexpr uint32_t kBlack = 0x000000, kWhite = 0xFFFFFF, kRed = 0xFF0000, kGreen = 0x00FF00,
                          kBlue = 0x0000FF;

struct Image {
    LONG cx, cy;  // the screen
    LONG background, pattern;
};

// Canvas pel (x, y) for 0 <= x <= cx and 0 <= y <= cy, as 0xRRGGBB. The
// background index must be one of the five offered; a pattern index without
// a rule leaves the bare background.
uint32_t ImageRgb(const Image& image, LONG x, LONG y);

// A pattern's own pels (the outline aside): true where the pattern colour
// goes. New patterns add a rule to the table in test_image.cpp under their
// index and say whether the screen outline closes them.
using PatternRule = bool (*)(const Image& image, LONG x, LONG y);
struct PatternModel {
    PatternRule rule;
    bool outlined;
};

}  // namespace model
