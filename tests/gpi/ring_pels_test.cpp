// Rings and discs pel for pel against a model that looks at every pel on its
// own: a pel belongs to the ellipse grown by half a pel when its centre lies
// inside, (2x / (2rx + 1))^2 + (2y / (2ry + 1))^2 <= 1; a ring takes those
// with a 4-neighbour outside. Drawn with a fill under them (rows composed
// apart from the bitmap) and without (drawn on it), on a bitmap large enough
// to be drawn row by row, clipped at every side.
#include <cstdint>
#include <vector>

#include "gpi_fixture.h"

using namespace gpi_test;

namespace {

bool Inside(int64_t x, int64_t y, int64_t rx, int64_t ry) {
    const int64_t a = 2 * rx + 1, b = 2 * ry + 1;
    return 4 * x * x * b * b + 4 * y * y * a * a <= a * a * b * b;
}

bool ModelPel(int64_t x, int64_t y, int64_t rx, int64_t ry, bool filled) {
    if (!Inside(x, y, rx, ry)) return false;
    return filled || !Inside(x - 1, y, rx, ry) || !Inside(x + 1, y, rx, ry) || !Inside(x, y - 1, rx, ry) ||
           !Inside(x, y + 1, rx, ry);
}

// Pels of the bitmap that differ from the model in the rectangle around the
// ellipse (the rest must stay black), or -1 when pels outside it were drawn.
long Differences(const Canvas& c, LONG cx, LONG cy, LONG rx, LONG ry, bool filled) {
    const auto s = pm::gpi::BitmapSurface(c.hbm);
    long differ = 0, lit = 0, modelLit = 0;
    for (LONG y = 0; y < c.cy; ++y)
        for (LONG x = 0; x < c.cx; ++x) {
            const bool drawn = s->PelAt(x, y) != 0;
            lit += drawn;
            if (x < cx - rx - 1 || x > cx + rx + 1 || y < cy - ry - 1 || y > cy + ry + 1) continue;
            const bool model = ModelPel(x - cx, y - cy, rx, ry, filled);
            modelLit += model;
            differ += drawn != model;
        }
    return lit == modelLit ? differ : -1;
}

}  // namespace

TEST(RingPels, EveryPelAsTheModelSays) {
    // over the size drawn in place; rows of a whole number of 64-byte
    // lines, so a pel past the right edge lands on the next row, in sight
    Canvas c(1104, 520, 32);
    const LONG w = c.cx, h = c.cy;
    struct Shape {
        LONG rx, ry;
    };
    std::vector<Shape> shapes;
    for (LONG r = 0; r <= 260; r += r < 40 ? 1 : 7) shapes.push_back({r, r});
    for (Shape e : {Shape{1, 0}, {0, 3}, {10, 4}, {4, 10}, {37, 23}, {120, 250}, {255, 60}}) shapes.push_back(e);
    for (const Shape& e : shapes)
        for (bool filled : {false, true})
            for (bool underFill : {true, false})
                // centred, and past each edge of the bitmap
                for (auto [cx, cy] : {std::pair{w / 2, h / 2}, {-e.rx / 2, h / 3}, {w + e.rx / 3 - 1, h / 2},
                                      {w / 3, -e.ry / 2}, {w / 2, h - 1 + e.ry / 2}}) {
                    c.Clear(CLR_BLACK);
                    if (!underFill) pm::gpi::BitmapSurface(c.hbm);  // the fill drawn, so nothing covers the ring
                    ARCPARAMS arc = {e.rx, e.ry, 0, 0};
                    GpiSetArcParams(c.hps, &arc);
                    GpiSetColor(c.hps, CLR_WHITE);
                    c.Move(cx, cy);
                    GpiFullArc(c.hps, filled ? DRO_FILL : DRO_OUTLINE, MAKEFIXED(1, 0));
                    ASSERT_EQ(Differences(c, cx, cy, e.rx, e.ry, filled), 0)
                        << (filled ? "disc " : "ring ") << e.rx << "x" << e.ry << " at " << cx << "," << cy
                        << (underFill ? " over a fill" : "");
                }
}
