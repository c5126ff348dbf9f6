#include "model/screen_model.h"

#include <algorithm>
#include <cstdio>

#include "text/text.h"

namespace model {

Screen::Screen(LONG width, LONG height)
    : width_(width), height_(height), rgb_(size_t(width) * size_t(height), kDesktop),
      known_(size_t(width) * size_t(height), true) {}

void Screen::Set(LONG x, LONG y, uint32_t rgb) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    rgb_[Index(x, y)] = rgb;
    known_[Index(x, y)] = true;
}

void Screen::Open(LONG x, LONG y) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    known_[Index(x, y)] = false;
}

Screen& Screen::MainWindow(const Image& image, LONG x, LONG y) {
    const LONG left = std::max<LONG>(x - 1, 0), right = std::min<LONG>(x + image.cx + 1, width_);
    for (LONG sy = std::max<LONG>(y - 1, 0); sy < height_; ++sy)
        for (LONG sx = left; sx < right; ++sx) {
            const LONG cx = sx - x, cy = sy - y;
            if (cy >= image.cy) Open(sx, sy);
            else if (cx < 0 || cx >= image.cx || cy < 0) Set(sx, sy, kBorder);
            else Set(sx, sy, ImageRgb(image, cx, cy));
        }
    return *this;
}

Screen& Screen::Dialog(const RECTL& rect, POINTL spot) {
    for (LONG y = rect.yBottom; y < rect.yTop; ++y)
        for (LONG x = rect.xLeft; x < rect.xRight; ++x) Open(x, y);
    Set(spot.x, spot.y, kDialogFace);
    return *this;
}

namespace {

// Dialog units: a quarter of the font's average character width across, an
// eighth of its height up; positions and sizes each rounded down.
LONG UnitsX(LONG units) { return units * pm::text::Metrics().avgCharWidth / 4; }
LONG UnitsY(LONG units) { return units * pm::text::Metrics().height / 8; }

// A dialog on the desktop at (x, y), cx by cy units, its title bar on top of
// them; the spot (sx, sy) in units from its lower-left corner. At a scale,
// every pel of it, and its place, that much larger.
DialogPlace Place(LONG x, LONG y, LONG cx, LONG cy, bool titleBar, LONG sx, LONG sy, LONG scale) {
    DialogPlace p;
    p.rect = {UnitsX(x), UnitsY(y), UnitsX(x) + UnitsX(cx), UnitsY(y) + UnitsY(cy)};
    if (titleBar) p.rect.yTop += WinQuerySysValue(HWND_DESKTOP, SV_CYTITLEBAR);
    p.spot = {p.rect.xLeft + UnitsX(sx), p.rect.yBottom + UnitsY(sy)};
    p.rect = {p.rect.xLeft * scale, p.rect.yBottom * scale, p.rect.xRight * scale, p.rect.yTop * scale};
    p.spot = {p.spot.x * scale, p.spot.y * scale};
    return p;
}

uint32_t Kept(uint32_t rgb, int depth) { return depth == 16 ? rgb & 0xF8FCF8u : rgb; }

// rgbAt(x, y) gives the screen's pel as 0xRRGGBB.
template <class RgbAt>
std::string Compare(const Screen& want, int depth, RgbAt rgbAt) {
    long count = 0;
    std::string first;
    for (LONG y = 0; y < want.Height(); ++y)
        for (LONG x = 0; x < want.Width(); ++x) {
            if (!want.Known(x, y)) continue;
            const uint32_t got = rgbAt(x, y);
            if (Kept(got, depth) == Kept(want.Rgb(x, y), depth) || ++count > 5) continue;
            char line[80];
            std::snprintf(line, sizeof line, "  (%d, %d): want #%06x, got #%06x\n", int(x), int(y),
                          unsigned(want.Rgb(x, y)), unsigned(got));
            first += line;
        }
    if (!count) return {};
    return std::to_string(count) + " of " + std::to_string(long(want.Width()) * want.Height()) +
           " pels differ from the model, the first at\n" + first;
}

}  // namespace

// Below the OK button's row, right of it: bare face.
DialogPlace SettingsDialog(LONG scale) { return Place(14, 19, 194, 152, true, 120, 10, scale); }
// Between the left sun and the OK button.
DialogPlace AboutDialog(LONG scale) { return Place(52, 53, 194, 86, false, 60, 10, scale); }
// Left of the line that says any key closes it.
DialogPlace HelpDialog(LONG scale) { return Place(14, 19, 310, 190, false, 4, 4, scale); }

std::string Differences(const Screen& want, const pm::Surface& got) {
    if (got.Width() != want.Width() || got.Height() != want.Height()) return "the screen has another size";
    return Compare(want, got.Format() == pm::PixelFormat::Rgb565 ? 16 : 24,
                   [&](LONG x, LONG y) { return pm::RgbFromPel(got.Format(), got.PelAt(x, y)); });
}

std::string Differences(const Screen& want, const std::vector<uint8_t>& rgbTopDown, int depth) {
    if (rgbTopDown.size() != size_t(want.Width()) * size_t(want.Height()) * 3) return "the screen has another size";
    return Compare(want, depth, [&](LONG x, LONG y) {
        const uint8_t* p = &rgbTopDown[(size_t(want.Height() - 1 - y) * size_t(want.Width()) + size_t(x)) * 3];
        return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
    });
}

}  // namespace model
