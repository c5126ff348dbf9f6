#include "display/wayland/surface_scale.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace pm::display::wayland {

namespace {

std::string Size(int64_t w, int64_t h) { return std::to_string(w) + "x" + std::to_string(h); }

std::string Number(double value) {
    char text[16];
    std::snprintf(text, sizeof text, "%.3g", value);
    return text;
}

// An output scaled by a fraction: its logical size lies between its pixels
// divided by its integer scale and by one less, as compositors round a
// fraction up for wl_output.scale. (One whose logical size is its pixels,
// as mutter's physical layout gives, scales by the whole number.)
bool Fractional(const ScaleFacts& f) {
    const int64_t s = f.outputScale, ow = f.logicalWidth, oh = f.logicalHeight;
    if (ow <= 0 || oh <= 0) return false;
    return (s - 1) * ow < f.screenWidth && f.screenWidth < s * ow && (s - 1) * oh < f.screenHeight &&
           f.screenHeight < s * oh;
}

// Both sides scaled by the same factor.
bool SameRatio(int64_t w, int64_t h, int64_t byW, int64_t byH) { return w * byH == h * byW; }

// x units at scale preferred / 120, in pels rounded as the protocol rounds.
int64_t AtScale(int64_t x, int64_t preferred120) { return (2 * x * preferred120 + 120) / 240; }

// "1, 2 or 4": the whole scales up to 4 at which the screen is 1:1.
std::string Dividing(int32_t w, int32_t h) {
    std::string list;
    std::vector<int> ks;
    for (int k = 1; k <= 4; ++k)
        if (w % k == 0 && h % k == 0) ks.push_back(k);
    for (size_t i = 0; i < ks.size(); ++i)
        list += (i == 0 ? "" : i + 1 == ks.size() ? " or " : ", ") + std::to_string(ks[i]);
    return list;
}

}  // namespace

std::string ScaleText(const ScaleFacts& f) {
    if (f.preferred120 > 0) return Number(f.preferred120 / 120.0);
    if (Fractional(f)) return Number(double(f.screenWidth) / f.logicalWidth);
    return std::to_string(f.outputScale);
}

Presentation Judge(const ScaleFacts& f) {
    const int32_t sw = f.screenWidth, sh = f.screenHeight, s = std::max(f.outputScale, 1);
    const bool fractional = Fractional(f);
    int32_t lw = f.surfaceWidth, lh = f.surfaceHeight;
    if (lw <= 0 || lh <= 0) {  // left to the window: the output's size in the compositor's units
        lw = fractional ? f.logicalWidth : std::max(sw / s, 1);
        lh = fractional ? f.logicalHeight : std::max(sh / s, 1);
    }
    Presentation p;

    // A whole number of pels per unit, the one the compositor renders the
    // window at: the buffer scale says it.
    if (sw % lw == 0 && sh % lh == 0 && sw / lw == sh / lh) {
        const int32_t k = sw / lw;
        if (f.preferred120 > 0 ? f.preferred120 == 120 * k : k == s && !fractional) {
            p.bufferScale = k;
            return p;
        }
    }

    // Else the viewport lays the buffer onto the surface's size: 1:1 where
    // the compositor renders that size onto exactly the screen's pels, at the
    // scale it prefers for the window, or where it has none to tell, at the
    // fraction by which the output's size in its units is its pixels (which
    // must then be one fraction for both sides, not a size rounded to whole
    // units, or the window lies at fractions of a pixel).
    const bool onPixels = f.preferred120 > 0
                              ? AtScale(lw, f.preferred120) == sw && AtScale(lh, f.preferred120) == sh
                              : fractional && lw == f.logicalWidth && lh == f.logicalHeight &&
                                    SameRatio(sw, sh, f.logicalWidth, f.logicalHeight);
    if (f.viewporter) {
        p.viewportWidth = lw;
        p.viewportHeight = lh;
    } else if (sw % s == 0 && sh % s == 0) {
        p.bufferScale = s;
    }
    if (onPixels && f.viewporter) return p;

    const std::string output = f.output + " (" + Size(sw, sh) + ", scale " + ScaleText(f) + ")";
    const std::string instead = "set a scale that divides " + Size(sw, sh) + " (" + Dividing(sw, sh) + ")";
    const int32_t whole = f.preferred120 > 0 ? (f.preferred120 % 120 ? 0 : f.preferred120 / 120) : fractional ? 0 : s;
    const bool coversOutput = lw == f.logicalWidth && lh == f.logicalHeight;
    if (onPixels) {
        p.problem = output + " scales windows by a fraction, and the compositor offers no wp_viewporter to show one "
                             "on its pixels: pels will not map 1:1; " + instead;
    } else if (whole > 1 && (sw % whole || sh % whole)) {
        p.problem = output + ": " + Size(sw, sh) + " is not a multiple of the scale " + std::to_string(whole) +
                    ", so the compositor lays windows on it at fractions of a pixel and resamples them (pels will "
                    "not map 1:1); " + instead;
    } else if (!whole && coversOutput) {
        p.problem = output + ": its size in the compositor's units, " + Size(lw, lh) + ", is not " + Size(sw, sh) +
                    " divided by its scale, so the compositor lays windows on it at fractions of a pixel and "
                    "resamples them (pels will not map 1:1); " + instead;
    } else {
        p.problem = "the compositor made the window " + Size(lw, lh) + " in its units, not the size of " + output +
                    ": the image does not lie on its pixels";
    }
    return p;
}

}  // namespace pm::display::wayland
