/*
 * Reads a whole-number scale from two texts: GDK_SCALE decides when it starts with a number from 1
 * up, else the first Xft.dpi line does, else it is 1.
 */
#include "display/sdl/desktop_scale.h"

#include <algorithm>
#include <charconv>
#include <string_view>

namespace pm::display {

namespace {

constexpr int kMostScale = 8;  // beyond any screen's: a value past it is not one

// A leading number of text, 0 without one.
double Number(std::string_view text) {
    // from_chars skips no blanks itself; for text of blanks alone, npos is capped to the size.
    text.remove_prefix(std::min(text.find_first_not_of(" \t"), text.size()));
    double value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

int Whole(double scale) { return scale >= 1 && scale <= kMostScale ? int(scale) : 1; }

}  // namespace

int DesktopScale(const char* resources, const char* gdkScale) {
    if (gdkScale && Number(gdkScale) >= 1) return Whole(Number(gdkScale));
    std::string_view rest = resources ? resources : "";
    while (!rest.empty()) {
        const size_t end = std::min(rest.find('\n'), rest.size());
        const std::string_view line = rest.substr(0, end);
        rest.remove_prefix(std::min(end + 1, rest.size()));
        // 144 gives 1.5, so 1; the small addition keeps a quotient just under a whole number from
        // losing one.
        if (line.starts_with("Xft.dpi:")) return Whole(Number(line.substr(8)) / 96 + 1e-6);
    }
    return 1;
}

}  // namespace pm::display
