/*
 * Answers the controls' text measurements from the text library's system font, storing nothing
 * here.
 */
#include "text/text.h"
#include "win/controls/look.h"

namespace pm::win::look {

LONG TextWidth(std::string_view text) { return pm::text::TextWidth(text); }
LONG FontHeight() { return pm::text::Metrics().height; }
LONG AvgCharWidth() { return pm::text::Metrics().avgCharWidth; }

}  // namespace pm::win::look
