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
    LONG lineColor = 0;  // 0 automatic, then white, black, red, green, blue
    // The moving images: Motion's pels moved since frame 0 and its speed (0:
    // the default, 8); Flicker flashing, its phase (0 or 1), frames a
    // phase (0: 1) and whether it blinks rather than inverts.
    LONG moved = 0, speed = 0;
    bool flashing = false;
    LONG phase = 0, flickerFrames = 0;
    bool blink = false;
};

// Canvas pel (x, y) for 0 <= x <= cx and 0 <= y <= cy, as 0xRRGGBB. The
// background index must be one of the eight offered; a pattern index without
// a rule leaves the bare background.
uint32_t ImageRgb(const Image& image, LONG x, LONG y);

// Black over a light colour, white over a dark one (BT.709 luminance below
// half): the outline of the images in colours of their own.
uint32_t Contrasting(uint32_t rgb);

// A pattern's own pels (the outline aside): true where the pattern colour
// goes. New patterns add a rule to the table in test_image.cpp under their
// index and say whether the screen outline closes them. An image in colours
// of its own gives them instead (for 0 <= x < cx, 0 <= y < cy); its outline
// is black over light pels and white over dark ones.
using PatternRule = bool (*)(const Image& image, LONG x, LONG y);
using ImageColours = uint32_t (*)(const Image& image, LONG x, LONG y);
struct PatternModel {
    PatternRule rule;
    bool outlined;
    ImageColours colours = nullptr;
};

}  // namespace model
