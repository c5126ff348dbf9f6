// The platform's one rectangle: RECTL, half-open (left and bottom inside,
// right and top outside), as window management defines it. The legacy
// inclusive forms (a box's two corners, a line's end points) become one with
// FromCorners where they enter. An empty intersection or union is always
// {0, 0, 0, 0}.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

#include "pm.h"

namespace pm {

inline bool IsEmpty(const RECTL& r) { return r.xLeft >= r.xRight || r.yBottom >= r.yTop; }

inline RECTL Intersect(const RECTL& a, const RECTL& b) {
    const RECTL r{std::max(a.xLeft, b.xLeft), std::max(a.yBottom, b.yBottom), std::min(a.xRight, b.xRight),
                  std::min(a.yTop, b.yTop)};
    return IsEmpty(r) ? RECTL{0, 0, 0, 0} : r;
}

// The smallest rectangle holding both; an empty one adds nothing.
inline RECTL Union(const RECTL& a, const RECTL& b) {
    if (IsEmpty(a)) return IsEmpty(b) ? RECTL{0, 0, 0, 0} : b;
    if (IsEmpty(b)) return a;
    return RECTL{std::min(a.xLeft, b.xLeft), std::min(a.yBottom, b.yBottom), std::max(a.xRight, b.xRight),
                 std::max(a.yTop, b.yTop)};
}

// Shifted by (dx, dy); sides that would pass the LONG range stop at its ends.
inline RECTL Translate(const RECTL& r, LONG dx, LONG dy) {
    auto move = [](LONG v, LONG d) {
        const int64_t s = int64_t(v) + d;
        return LONG(std::clamp<int64_t>(s, std::numeric_limits<LONG>::min(), std::numeric_limits<LONG>::max()));
    };
    return RECTL{move(r.xLeft, dx), move(r.yBottom, dy), move(r.xRight, dx), move(r.yTop, dy)};
}

// Moved in by dx at the left and right, dy at the bottom and top (out where
// negative); inverted, so empty, once the sides pass each other.
inline RECTL Inset(const RECTL& r, LONG dx, LONG dy) {
    return RECTL{r.xLeft + dx, r.yBottom + dy, r.xRight - dx, r.yTop - dy};
}
inline RECTL Inset(const RECTL& r, LONG d) { return Inset(r, d, d); }

inline bool Contains(const RECTL& r, POINTL p) {
    return p.x >= r.xLeft && p.x < r.xRight && p.y >= r.yBottom && p.y < r.yTop;
}

// Overlapping or sharing an edge: merging the two covers no pel twice.
inline bool Touch(const RECTL& a, const RECTL& b) {
    return a.xLeft <= b.xRight && b.xLeft <= a.xRight && a.yBottom <= b.yTop && b.yBottom <= a.yTop;
}

// More than `most` rectangles become the one that bounds them all: beyond
// that, one larger area costs less to handle than many small ones.
inline void BoundIfMoreThan(std::vector<RECTL>& rects, size_t most) {
    if (rects.size() <= most) return;
    RECTL box{0, 0, 0, 0};
    for (const RECTL& r : rects) box = Union(box, r);
    rects.assign(1, box);
}

// The pels from corner a to corner b, both included, in either order.
inline RECTL FromCorners(POINTL a, POINTL b) {
    const LONG top = std::max(a.y, b.y), right = std::max(a.x, b.x);
    // One past the last pel; the largest LONG cannot be included.
    const LONG x1 = right == std::numeric_limits<LONG>::max() ? right : right + 1;
    const LONG y1 = top == std::numeric_limits<LONG>::max() ? top : top + 1;
    return RECTL{std::min(a.x, b.x), std::min(a.y, b.y), x1, y1};
}

}  // namespace pm
