#include "model/test_image.h"

#include <cmath>
#include <cstdlib>
#include <iterator>
#include <string>

#include "model/image_rules.h"
#include "model/label_model.h"

namespace model {
namespace {

// Lines every cx / columns and cy / rows pels; the divisors follow the width.
struct Divisors {
    LONG columns, rows;
};

Divisors GridDivisors(LONG cx, bool fine) {
    switch (cx) {
    case 640:
    case 800:
    case 1600: return fine ? Divisors{40, 30} : Divisors{20, 15};
    case 1024:
    case 1152: return fine ? Divisors{32, 24} : Divisors{16, 12};
    case 1280: return fine ? Divisors{40, 32} : Divisors{20, 16};
    default: return fine ? Divisors{30, 20} : Divisors{15, 10};
    }
}

// A line at every multiple of the step from 0; a step below one pel leaves
// the line at 0 alone.
bool OnLine(LONG position, LONG step) { return step == 0 ? position == 0 : position % step == 0; }

bool Grid(const Image& image, LONG x, LONG y, bool fine) {
    Divisors d = GridDivisors(image.cx, fine);
    return OnLine(x, image.cx / d.columns) || OnLine(y, image.cy / d.rows);
}

bool FineGrid(const Image& image, LONG x, LONG y) { return Grid(image, x, y, true); }
bool CoarseGrid(const Image& image, LONG x, LONG y) { return Grid(image, x, y, false); }

// A circle of radius r holds the pels whose centres lie within r + 1/2 of
// its centre (x^2 + y^2 <= r^2 + r) and that have a 4-neighbour beyond it.
bool OnRing(int64_t dx, int64_t dy, int64_t r) {
    const int64_t limit = r * r + r;
    auto inside = [&](int64_t a, int64_t b) { return a * a + b * b <= limit; };
    dx = std::llabs(dx);
    dy = std::llabs(dy);
    return inside(dx, dy) && (!inside(dx + 1, dy) || !inside(dx, dy + 1));
}

// Circles of radius 5n for n = cy / 10, cy / 10 - 2, ... > 0 around the
// centre, and a cross through the centre over the whole image.
bool Circles(const Image& image, LONG x, LONG y) {
    const LONG x0 = image.cx / 2, y0 = image.cy / 2;
    if (x == x0 || y == y0) return true;
    const int64_t dx = x - x0, dy = y - y0;
    const int64_t k = int64_t(std::sqrt(double(dx * dx + dy * dy)));
    const LONG first = image.cy / 10;
    for (int64_t r = k - 1; r <= k + 1; ++r) {
        if (r <= 0 || r % 5 != 0) continue;
        const int64_t n = r / 5;
        if (n <= first && (first - n) % 2 == 0 && OnRing(dx, dy, r)) return true;
    }
    return false;
}

// Four bands of equal height from the top, grey, red, green and blue, in
// which column x has level x * 256 / cx.
uint32_t Ramps(const Image& image, LONG x, LONG y) {
    const uint32_t unit[4] = {0x010101, 0x010000, 0x000100, 0x000001};
    return uint32_t(x * 256 / image.cx) * unit[(image.cy - 1 - y) * 4 / image.cy];
}

// The new images cover the screen area alone, not the column and row beyond.
bool OnScreen(const Image& image, LONG x, LONG y) { return x < image.cx && y < image.cy; }

// One-pel columns from column 0 on.
bool Lines(const Image& image, LONG x, LONG y) { return OnScreen(image, x, y) && x % 2 == 0; }

// One-pel squares, the pattern colour on the upper-left pel.
bool Checkerboard(const Image& image, LONG x, LONG y) {
    return OnScreen(image, x, y) && (x + image.cy - 1 - y) % 2 == 0;
}

// Eight bars of equal width at full intensity.
uint32_t ColourBars(const Image& image, LONG x, LONG) {
    const uint32_t bars[8] = {kWhite, 0xFFFF00, 0x00FFFF, kGreen, 0xFF00FF, kRed, kBlue, kBlack};
    return bars[x * 8 / image.cx];
}

// By pattern index; 0 is the bare background. Levels (8) and Text (9)
// are modelled in tests/render, where their text is read.
const PatternModel kPatterns[] = {
    {nullptr, false},
    {FineGrid, true},
    {CoarseGrid, true},
    {Circles, true},
    {nullptr, false, Ramps},
    {Lines, true},
    {Checkerboard, true},
    {nullptr, false, ColourBars},
    {nullptr, false},
    {nullptr, false},
    {Geometry, true},
    {nullptr, false, Gamma},
    {nullptr, false, BroadcastBars},
    {Flicker, true},
    {Motion, true},
};

// The five colours, then grey at 50, 25 and 75 % of 255, rounded.
uint32_t BackgroundRgb(LONG index) {
    const uint32_t colours[] = {kBlack, kWhite, kRed, kGreen, kBlue, 0x808080, 0x404040, 0xBFBFBF};
    return colours[index];
}

uint32_t PatternRgb(const Image& image) {
    const uint32_t colours[] = {kWhite, kBlack, kRed, kGreen, kBlue};
    if (image.lineColor >= 1 && image.lineColor <= 5) return colours[image.lineColor - 1];
    return image.background == 0 ? kWhite : kBlack;
}

// One pel inside the screen area's edge.
bool OnOutline(const Image& image, LONG x, LONG y) {
    const bool inX = x < image.cx, inY = y < image.cy;
    return ((x == 0 || x == image.cx - 1) && inY) || ((y == 0 || y == image.cy - 1) && inX);
}

}  // namespace

// The checkerboard in the phase shown (the other one has the pattern colour
// where the first has the background); blinking, nothing in the first phase
// and the whole screen in the second. Under one line on a clear patch in the
// middle, where it fits inside the outline.
bool Flicker(const Image& image, LONG x, LONG y) {
    const LONG frames = image.flickerFrames > 0 ? image.flickerFrames : 1;
    const Notice& notice = NoticeFor(image.cx, image.cy, frames * 2 + image.blink, [&] {  // the pace and the mode
        Notice n(std::string("Flashing light: Space or Enter starts or stops it (") +
                     (image.blink ? "blink, " : "inversion, ") + std::to_string(frames) +
                     (frames == 1 ? " frame" : " frames") + " a phase)",
                 LabelScale(image.cy));
        if (n.cx > image.cx - 2) n = Notice("Flashing light: Space", LabelScale(image.cy));  // the short warning
        n.x = (image.cx - n.cx) / 2;
        n.y = (image.cy - n.cy) / 2;
        return n;
    });
    if (notice.x >= 1 && notice.y >= 1 && notice.Covers(x, y)) return notice.Ink(x, y);
    const bool second = image.flashing && image.phase == 1;
    if (image.blink) return second && OnScreen(image, x, y);
    return Checkerboard(image, x, y) != (second && OnScreen(image, x, y));
}

uint32_t Contrasting(uint32_t rgb) {
    const double luma = 0.2126 * (rgb >> 16) + 0.7152 * ((rgb >> 8) & 0xFF) + 0.0722 * (rgb & 0xFF);
    return luma < 128 ? kWhite : kBlack;
}

uint32_t ImageRgb(const Image& image, LONG x, LONG y) {
    const uint32_t background = BackgroundRgb(image.background);
    if (image.pattern < 0 || image.pattern >= LONG(std::size(kPatterns))) return background;
    const PatternModel& p = kPatterns[image.pattern];
    if (p.colours) {
        if (!OnScreen(image, x, y)) return background;
        const uint32_t rgb = p.colours(image, x, y);
        return OnOutline(image, x, y) ? Contrasting(rgb) : rgb;
    }
    if (!p.rule) return background;
    const bool drawn = p.rule(image, x, y) || (p.outlined && OnOutline(image, x, y));
    if (!drawn) return background;
    return PatternRgb(image);
}

}  // namespace model
