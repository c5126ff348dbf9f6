// The system font: one proportional sans-serif face at one size, used for
// title bars, menus and dialogs, and the metrics dialog units derive from.
#pragma once

#include <string>
#include <string_view>

#include "base/result.h"
#include "pm.h"

namespace pm::text {

struct FontMetrics {
    LONG avgCharWidth;  // one horizontal dialog unit is a quarter of it
    LONG height;        // ascent + descent; one vertical dialog unit is an eighth of it
    LONG ascent;        // baseline to the top of the line box
    LONG descent;       // baseline to the bottom of the line box
};

// Loads the font (fontconfig's sans-serif, DejaVu Sans preferred). Only the
// first call loads; later ones report its result. Every text call loads on
// first use, so calling this is only needed to learn of a failure. Without a
// font, text calls draw nothing and Metrics() gives usable stand-in values.
Result<void> Init();
// The same with a given font file instead of fontconfig's choice.
Result<void> InitFromFile(const std::string& path);

const FontMetrics& Metrics();

// Width in pels of one line of text, "~" mnemonic marks not counted ("~~" is
// one tilde).
LONG TextWidth(std::string_view text);

}  // namespace pm::text
