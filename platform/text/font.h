// The loaded face, rendered once for every printable character.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "text/text.h"

namespace pm::text {

struct Glyph {
    int32_t left = 0;     // ink's left edge from the pen position
    int32_t top = 0;      // ink's top row above the baseline
    int32_t width = 0;    // ink size in pels
    int32_t height = 0;
    int32_t advance = 0;  // pen movement in pels
    std::vector<uint8_t> coverage;  // width x height, top row first, 0..255
};

struct Font {
    FontMetrics metrics;
    int32_t underlineDrop;  // rows from the baseline down to the mnemonic underline
    std::array<Glyph, 128> glyphs;

    // Characters outside printable ASCII show as '?'; control characters take no room.
    const Glyph& For(unsigned char c) const {
        static const Glyph none;
        if (c < 0x20) return none;
        return glyphs[c < 0x7F ? c : '?'];
    }
};

// The font, loading it on first use; null when no font could be loaded.
const Font* TheFont();

}  // namespace pm::text
