// The platform's one rectangle: RECTL, half-open (left and bottom inside,
// right and top outside), as window management defines it. The legacy
// inclusive forms (a box's two corners, a line's end points) become one with
// FromCorners where they enter. An empty result is always {0, 0, 0, 0}.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>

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

inline bool Contains(const RECTL& r, POINTL p) {
    return p.x >= r.xLeft && p.x < r.xRight && p.y >= r.yBottom && p.y < r.yTop;
}

// Overlapping or sharing an edge: merging the two covers no pel twice.
inline bool Touch(const RECTL& a, const RECTL& b) {
    return a.xLeft <= b.xRight && b.xLeft <= a.xRight && a.yBottom <= b.yTop && b.yBottom <= a.yTop;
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
