// Geometry: a grid of square cells centred on the screen, a large circle
// and four corner circles, the size on a clear patch above the middle.
#include <algorithm>
#include <cstdint>
#include <string>

#include "model/image_rules.h"
#include "model/label_model.h"

namespace model {
namespace {

// Through the middle pel, or both where len is even, and every step out
// from them (step 0: the middle alone).
bool OnCentredLine(LONG p, LONG len, LONG step) {
    const LONG low = (len - 1) / 2, high = len / 2;
    if (p == low || p == high) return true;
    if (step == 0) return false;
    return (p > high && (p - high) % step == 0) || (p < low && (low - p) % step == 0);
}

// In doubled coordinates (pel x at 2x) relative to the centre: inside when
// within half a pel of the radius d, on the circle when a 4-neighbour is not.
bool InsideDoubled(int64_t X, int64_t Y, int64_t d) { return X * X + Y * Y <= (d + 1) * (d + 1); }
bool OnDoubledCircle(int64_t X, int64_t Y, int64_t d) {
    return InsideDoubled(X, Y, d) && (!InsideDoubled(X + 2, Y, d) || !InsideDoubled(X - 2, Y, d) ||
                                      !InsideDoubled(X, Y + 2, d) || !InsideDoubled(X, Y - 2, d));
}

}  // namespace

bool Geometry(const Image& image, LONG x, LONG y) {
    if (x >= image.cx || y >= image.cy) return false;
    const LONG shorter = std::min(image.cx, image.cy);
    const Notice& notice = NoticeFor(image.cx, image.cy, 0, [&] {
        Notice n(std::to_string(image.cx) + " x " + std::to_string(image.cy), LabelScale(image.cy));
        n.x = (image.cx - n.cx) / 2;
        n.y = image.cy / 2 + 1;
        return n;
    });
    if (notice.x >= 1 && notice.y + notice.cy <= image.cy - 1 && notice.Covers(x, y)) return notice.Ink(x, y);

    LONG step = (shorter - 1) / 2 / 8;
    if (step < 2) step = 0;
    if (OnCentredLine(x, image.cx, step) || OnCentredLine(y, image.cy, step)) return true;
    const int64_t X = 2 * int64_t(x), Y = 2 * int64_t(y);
    if (OnDoubledCircle(X - (image.cx - 1), Y - (image.cy - 1), shorter - 1)) return true;
    const int64_t d = 2 * (shorter / 8);
    if (d < 4) return false;
    for (int64_t cxd : {d, 2 * int64_t(image.cx - 1) - d})
        for (int64_t cyd : {d, 2 * int64_t(image.cy - 1) - d})
            if (OnDoubledCircle(X - cxd, Y - cyd, d)) return true;
    return false;
}

}  // namespace model
