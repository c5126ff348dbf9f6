// The images of exact levels: the gamma chart and the broadcast bars.
#include <cmath>
#include <string>

#include "model/image_rules.h"
#include "model/label_model.h"

namespace model {
namespace {

// 255 * 0.5 ^ (1 / gamma), rounded: the level a display of that gamma shows
// with half the light of full level.
uint32_t HalfLight(double gamma) { return uint32_t(std::lround(255.0 * std::pow(0.5, 1.0 / gamma))); }

// An 8-bit video code for p % of the range from black 16 to white 235.
uint32_t Code(double percent) { return uint32_t(std::lround(16.0 + 219.0 * percent / 100.0)); }
uint32_t Rgb(uint32_t r, uint32_t g, uint32_t b) { return r << 16 | g << 8 | b; }
uint32_t Grey(uint32_t level) { return Rgb(level, level, level); }

}  // namespace

// Four bands from the top (grey, red, green, blue); in each a strip of
// labels at the bottom k + text + k rows high, where the band has eight rows
// more; above it five fields of line pairs from the top row at full level,
// each with a patch of half its size in the middle at the gamma's level;
// the line pairs leave the sides black, under the outline.
uint32_t Gamma(const Image& image, LONG x, LONG y) {
    static const double gammas[5] = {1.8, 2.0, 2.2, 2.4, 2.6};
    static const char* const names[5] = {"1.8", "2.0", "2.2", "2.4", "2.6"};
    const uint32_t unit[4] = {0x010101, 0x010000, 0x000100, 0x000001};
    const LONG band = (image.cy - 1 - y) * 4 / image.cy;
    const LONG top = image.cy - 1 - PartBegin(band, 4, image.cy), bottom = image.cy - PartBegin(band + 1, 4, image.cy);
    const LONG k = LabelScale(image.cy);
    const LONG strip = LabelHeight(k) + 2 * k;
    const LONG fields = top - bottom + 1 >= strip + 8 ? bottom + strip : bottom;
    const LONG field = x * 5 / image.cx;
    const LONG x0 = PartBegin(field, 5, image.cx), x1 = PartBegin(field + 1, 5, image.cx);
    if (y < fields) {
        const LONG width = LabelWidth(names[field], k);
        const LONG left = x0 + (x1 - x0 - width) / 2;
        const bool labelled = width <= x1 - x0 - 2;
        return labelled && LabelInk(names[field], k, x - left, y - bottom - k) ? 0x808080 : 0;
    }
    const LONG w = x1 - x0, h = top - fields + 1;
    if (x >= x0 + w / 4 && x < x1 - w / 4 && y >= fields + h / 4 && y <= top - h / 4)
        return HalfLight(gammas[field]) * unit[band];
    const bool side = x == 0 || x == image.cx - 1;
    return (image.cy - 1 - y) % 2 == 0 && !side ? 255 * unit[band] : 0;
}

// The HD bars in twelfths of the height from the top (7, 1, 1, 3) and, in
// the middle three quarters of the width, sixths of a seventh: 75 % bars
// between 40 % grey; 100 % cyan, 100 % white and 75 % white, 100 % blue;
// 100 % yellow, black, a ramp of 16 to 235 over five bars, 100 % white,
// 100 % red; 15 % grey, black, 100 % white, black, -2, 0, +2, 0 and +4 %,
// black, 15 % grey.
uint32_t BroadcastBars(const Image& image, LONG x, LONG y) {
    const uint32_t black = Code(0), white = Code(100), c75 = Code(75);
    const LONG twelfth = (image.cy - 1 - y) * 12 / image.cy;
    const LONG eighth = x * 8 / image.cx;
    const LONG left = PartBegin(1, 8, image.cx), width = PartBegin(7, 8, image.cx) - left;
    auto sixths = [&](LONG n) { return left + PartBegin(n, 42, width); };
    if (twelfth < 7) {
        if (eighth == 0 || eighth == 7) return Grey(Code(40));
        const uint32_t bars[7] = {Grey(c75),           Rgb(c75, c75, black), Rgb(black, c75, c75), Rgb(black, c75, black),
                                  Rgb(c75, black, c75), Rgb(c75, black, black), Rgb(black, black, c75)};
        for (LONG i = 0; i < 7; ++i)
            if (x < sixths(6 * i + 6)) return bars[i];
    }
    if (twelfth == 7) {
        if (eighth == 0) return Rgb(black, white, white);
        if (eighth == 7) return Rgb(black, black, white);
        return x < sixths(6) ? Grey(white) : Grey(c75);
    }
    if (twelfth == 8) {
        if (eighth == 0) return Rgb(white, white, black);
        if (eighth == 7) return Rgb(white, black, black);
        if (x < sixths(6)) return Grey(black);
        if (x >= sixths(36)) return Grey(white);
        return Grey(16 + uint32_t((x - sixths(6)) * 220 / (sixths(36) - sixths(6))));
    }
    if (eighth == 0 || eighth == 7) return Grey(Code(15));
    const struct {
        LONG end;
        double percent;
    } steps[] = {{9, 0}, {21, 100}, {26, 0}, {28, -2}, {30, 0}, {32, 2}, {34, 0}, {36, 4}, {42, 0}};
    for (const auto& s : steps)
        if (x < sixths(s.end)) return Grey(Code(s.percent));
    return 0;
}

}  // namespace model
