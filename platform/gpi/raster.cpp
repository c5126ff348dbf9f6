#include "gpi/raster.h"

#include <algorithm>
#include <cmath>

#include "gpi/pel_fill.h"
#include "gpi/steps.h"

namespace pm::gpi {
namespace {

uint64_t Isqrt(uint64_t n) {
    uint64_t s = uint64_t(std::sqrt(double(n)));
    while (s * s > n) --s;
    while ((s + 1) * (s + 1) <= n) ++s;
    return s;
}

// Half-width of the ellipse's pel set in row d from its centre row (the
// nearer of two): the most columns k beside its centre column (the nearer of
// two) whose pels lie inside, X = 2k + px and Y = 2d + py (px, py 1 where the
// centre lies between two) with X^2 / ax^2 + Y^2 / ay^2 <= 1; -1 where the
// row holds none. For a circle of radius r around a pel: x^2 + d^2 <= r^2 + r.
int64_t HalfWidth(int64_t ax, int64_t ay, uint8_t between, int64_t d) {
    const uint64_t px = between & kBetweenColumns ? 1 : 0, py = between & kBetweenRows ? 1 : 0;
    const uint64_t a = uint64_t(ax), b = uint64_t(ay), Y = uint64_t(2 * d) + py;
    if (Y > b) return -1;
    uint64_t X;
    if (ax == ay) {
        X = Isqrt(a * a - Y * Y);
    } else {
        // X^2 b^2 <= a^2 (b^2 - Y^2), products of up to 124 bits
        const Wide bound = Multiply(a * a, b * b - Y * Y);
        auto fits = [&](uint64_t x) { return Multiply(x * x, b * b) <= bound; };
        const double share = 1 - std::pow(double(Y) / double(b), 2);
        X = std::min(a, uint64_t(double(a) * std::sqrt(std::max(0.0, share))));
        while (X > 0 && !fits(X)) --X;
        while (X < a && fits(X + 1)) ++X;
    }
    if ((X & 1) != px) {
        if (X == 0) return -1;
        --X;
    }
    return int64_t((X - px) / 2);
}

// The rows the ellipse holds on either side of its centre row, less one.
int64_t LastRow(int64_t ax, int64_t ay, uint8_t between) {
    int64_t d = (ay - (between & kBetweenRows ? 1 : 0)) / 2;
    while (d > 0 && HalfWidth(ax, ay, between, d) < 0) --d;
    return d;
}

int64_t HighColumn(const Prim& p) { return p.x0 + (p.between & kBetweenColumns ? 1 : 0); }
int64_t HighRow(const Prim& p) { return p.y0 + (p.between & kBetweenRows ? 1 : 0); }

// Row y's distance from the centre row, the nearer of two.
int64_t RowFrom(int64_t y, int64_t cy, int64_t cyHigh) { return y >= cyHigh ? y - cyHigh : cy - y; }

// Pels [xa, xb] of row y, kept to the primitive's extent.
void Span(const RowView& v, const RECTL& extent, int32_t y, int64_t xa, int64_t xb, uint32_t pel) {
    xa = std::max<int64_t>(xa, extent.xLeft);
    xb = std::min<int64_t>(xb, extent.xRight - 1);
    if (xa > xb) return;
    uint8_t* row = v.Row(y);
    if (xb - xa < 8) {  // the sides of rings and steep lines: a pel or a few
        for (int64_t x = xa; x <= xb; ++x) StorePel(row, v.format, x, pel);
        return;
    }
    FillSpan(row, v.format, int32_t(xa), int32_t(xb) + 1, pel);
}

// The first row is filled pel by pel; the others copy it, which the C
// library does at the speed of memset.
void BoxRows(const RowView& v, const Prim& p, int32_t y0, int32_t y1) {
    const PixelFormat f = v.format;
    const int32_t xa = p.extent.xLeft, xb = p.extent.xRight;
    if (xb - xa == 1) {  // a vertical line: one pel a row
        for (int32_t y = y0; y < y1; ++y) StorePel(v.Row(y), f, xa, p.pel);
        return;
    }
    FillSpan(v.Row(y0), f, xa, xb, p.pel);
    const size_t off = size_t(xa) * size_t(BytesPerPel(f)), bytes = size_t(xb - xa) * size_t(BytesPerPel(f));
    for (int32_t y = y0 + 1; y < y1; ++y) std::memcpy(v.Row(y) + off, v.Row(y0) + off, bytes);
}

void RowCopyRows(const RowView& v, const Prim& p, int32_t y0, int32_t y1) {
    const size_t bpp = size_t(BytesPerPel(v.format)), bytes = size_t(p.extent.xRight - p.extent.xLeft) * bpp;
    const uint8_t* from = p.source->Row(int32_t(p.y0)) + size_t(p.extent.xLeft + p.x0) * bpp;
    for (int32_t y = y0; y < y1; ++y) std::memcpy(v.Row(y) + size_t(p.extent.xLeft) * bpp, from, bytes);
}

void CopyRows(const RowView& v, const Prim& p, int32_t y0, int32_t y1) {
    const size_t bpp = size_t(BytesPerPel(v.format)), bytes = size_t(p.extent.xRight - p.extent.xLeft) * bpp;
    for (int32_t y = y0; y < y1; ++y)
        std::memcpy(v.Row(y) + size_t(p.extent.xLeft) * bpp,
                    p.source->Row(int32_t(y + p.y0)) + size_t(p.extent.xLeft + p.x0) * bpp, bytes);
}

// Lines run along their major axis in increasing order (MakeLine), so a line
// and its reverse cover the same pels. At major step t the minor offset is
// round(t * minor / major), halves rounded up: for an x-major line, row k
// takes the steps from ceil((2k - 1) major / 2 minor) to one before that of
// row k + 1; a y-major line takes one pel a row, at floor((2k major' + minor')
// / 2 minor') with the roles of the axes swapped.
void LineRows(const RowView& v, const Prim& p, int32_t y0, int32_t y1) {
    const int64_t dx = p.x1 - p.x0, dy = p.y1 - p.y0;
    const uint64_t adx = uint64_t(dx < 0 ? -dx : dx), ady = uint64_t(dy < 0 ? -dy : dy);
    if (adx >= ady) {  // x-major, x0 <= x1, ady > 0; rows walked from the line's start
        const int32_t step = dy < 0 ? -1 : 1, first = dy < 0 ? y1 - 1 : y0;
        const uint64_t k0 = uint64_t(dy < 0 ? p.y0 - first : first - p.y0);
        auto start = [&](uint64_t k) { return FloorSteps(k, 2 * adx, adx + 2 * ady - 1, 2 * ady); };  // of row k + 1
        FloorSteps next = start(k0);
        uint64_t lo = k0 == 0 ? 0 : start(k0 - 1).Value();
        for (int32_t n = 0, y = first; n < y1 - y0; ++n, y += step, next.Next()) {
            const uint64_t hi = std::min(adx, next.Value() - 1);
            if (lo <= hi) Span(v, p.extent, y, p.x0 + int64_t(lo), p.x0 + int64_t(hi), p.pel);
            lo = next.Value();
        }
    } else {  // y-major, y0 <= y1
        const int64_t sx = dx < 0 ? -1 : 1;
        FloorSteps x(uint64_t(y0 - p.y0), 2 * adx, ady, 2 * ady);
        for (int32_t y = y0; y < y1; ++y, x.Next()) {
            const int64_t at = p.x0 + sx * int64_t(x.Value());
            Span(v, p.extent, y, at, at, p.pel);
        }
    }
}

// A ring's pels in a row are those of the grown ellipse that have a
// 4-neighbour outside it: one pel wide, 8-connected and symmetric.
void EllipseRows(const RowView& v, const Prim& p, int32_t y0, int32_t y1, const RowSpans* table) {
    if (table) {
        const TabledEllipse e = Tabled(p, table);
        for (int32_t y = y0; y < y1; ++y) EllipsesRow(v.Row(y), v.format, y, &e, 1);
        return;
    }
    const int64_t cxHigh = HighColumn(p), cyHigh = HighRow(p);
    for (int32_t y = y0; y < y1; ++y) {
        const int64_t d = RowFrom(y, p.y0, cyHigh);
        const int64_t hi = HalfWidth(p.x1, p.y1, p.between, d);
        if (hi < 0) continue;
        const int64_t lo =
            p.kind == Prim::Kind::Ring ? std::min(hi, HalfWidth(p.x1, p.y1, p.between, d + 1) + 1) : 0;
        Span(v, p.extent, y, p.x0 - hi, p.x0 - lo, p.pel);
        Span(v, p.extent, y, cxHigh + lo, cxHigh + hi, p.pel);
    }
}

// Pels [xa, xb] of a row, within [left, right).
template <typename Pel>
inline void Pels(Pel* row, int64_t xa, int64_t xb, LONG left, LONG right, Pel v) {
    xa = std::max<int64_t>(xa, left);
    xb = std::min<int64_t>(xb, right - 1);
    for (int64_t x = xa; x <= xb; ++x) row[x] = v;
}

template <typename Pel, bool kClipped>
void EllipsesRowOf(uint8_t* bytes, int32_t y, const TabledEllipse* e, size_t n) {
    Pel* const row = reinterpret_cast<Pel*>(bytes);
    for (size_t i = 0; i < n; ++i) {
        const TabledEllipse& p = e[i];
        const RowSpans s = p.spans[RowFrom(y, p.cy, p.cyHigh)];
        const Pel v = Pel(p.pel);
        if constexpr (kClipped) {
            Pels(row, p.cx - s.hi, p.cx - s.lo, p.left, p.right, v);
            Pels(row, p.cxHigh + s.lo, p.cxHigh + s.hi, p.left, p.right, v);
        } else if (s.hi - s.lo > 1) {  // near the top and bottom
            Pel* const low = row + p.cx;
            Pel* const high = row + p.cxHigh;
            std::fill(low - s.hi, low - s.lo + 1, v);
            std::fill(high + s.lo, high + s.hi + 1, v);
        } else {  // the steep sides, most rows of a ring: a pel or two each side
            Pel* const low = row + p.cx;
            Pel* const high = row + p.cxHigh;
            low[-s.hi] = v, low[-s.lo] = v, high[s.lo] = v, high[s.hi] = v;
        }
    }
}

}  // namespace

RECTL ClippedRect(const RECTL& clip, int64_t x0, int64_t y0, int64_t x1, int64_t y1) {
    const RECTL r{LONG(std::clamp<int64_t>(x0, clip.xLeft, clip.xRight)), LONG(std::clamp<int64_t>(y0, clip.yBottom, clip.yTop)),
                  LONG(std::clamp<int64_t>(x1, clip.xLeft, clip.xRight)), LONG(std::clamp<int64_t>(y1, clip.yBottom, clip.yTop))};
    return IsEmpty(r) ? RECTL{0, 0, 0, 0} : r;
}

RECTL ClippedBox(const RECTL& clip, int64_t xa, int64_t ya, int64_t xb, int64_t yb) {
    return ClippedRect(clip, std::min(xa, xb), std::min(ya, yb), std::max(xa, xb) + 1, std::max(ya, yb) + 1);
}

void FillSpan(uint8_t* row, PixelFormat f, int32_t x0, int32_t x1, uint32_t pel) {
    if (x1 > x0) FillPels(row + size_t(x0) * size_t(BytesPerPel(f)), f, size_t(x1 - x0), pel);
}

bool MakeBox(const RECTL& visible, uint32_t pel, Prim& out) {
    if (IsEmpty(visible)) return false;
    out = Prim{};
    out.kind = Prim::Kind::Box;
    out.pel = pel;
    out.extent = visible;
    return true;
}

bool MakeLine(const RECTL& clip, int64_t xa, int64_t ya, int64_t xb, int64_t yb, uint32_t pel, Prim& out) {
    const RECTL extent = ClippedBox(clip, xa, ya, xb, yb);
    if (xa == xb || ya == yb) return MakeBox(extent, pel, out);
    if (IsEmpty(extent)) return false;
    const bool xMajor = (xa > xb ? xa - xb : xb - xa) >= (ya > yb ? ya - yb : yb - ya);
    if (xMajor ? xa > xb : ya > yb) {
        std::swap(xa, xb);
        std::swap(ya, yb);
    }
    out = Prim{Prim::Kind::Line, pel, extent, xa, ya, xb, yb};
    return true;
}

namespace {

bool MakeOval(const RECTL& clip, int64_t cx, int64_t cy, int64_t ax, int64_t ay, uint8_t between, bool filled,
              uint32_t pel, Prim& out) {
    const int64_t wide = HalfWidth(ax, ay, between, 0), high = LastRow(ax, ay, between);
    if (wide < 0) return false;
    out = Prim{filled ? Prim::Kind::Disc : Prim::Kind::Ring, pel, RECTL{}, cx, cy, ax, ay, between};
    out.extent = ClippedBox(clip, cx - wide, cy - high, HighColumn(out) + wide, HighRow(out) + high);
    return !IsEmpty(out.extent);
}

}  // namespace

bool MakeEllipse(const RECTL& clip, int64_t cx, int64_t cy, int64_t rx, int64_t ry, bool filled, uint32_t pel,
                 Prim& out) {
    return MakeOval(clip, cx, cy, 2 * rx + 1, 2 * ry + 1, 0, filled, pel, out);
}

// The lower pel of a centre between two is the floor of half its coordinate.
bool MakeDoubledEllipse(const RECTL& clip, int64_t x2, int64_t y2, int64_t rx2, int64_t ry2, bool filled,
                        uint32_t pel, Prim& out) {
    const uint8_t between = uint8_t((x2 & 1 ? kBetweenColumns : 0) | (y2 & 1 ? kBetweenRows : 0));
    auto half = [](int64_t v) { return v >= 0 ? v / 2 : -((1 - v) / 2); };
    return MakeOval(clip, half(x2), half(y2), rx2 + 1, ry2 + 1, between, filled, pel, out);
}

std::vector<RowSpans> SpanTable(const Prim& p) {
    constexpr int64_t kMaxTable = 2 * int64_t(UINT16_MAX);  // the entries' range, in doubled pels
    std::vector<RowSpans> table;
    if ((p.kind != Prim::Kind::Ring && p.kind != Prim::Kind::Disc) || p.x1 > kMaxTable || p.y1 > kMaxTable) return table;
    const int64_t ax = p.x1, ay = p.y1;
    std::vector<int32_t> hi(size_t(LastRow(ax, ay, p.between)) + 1);
    if (ax != ay) {
        for (size_t d = 0; d < hi.size(); ++d) hi[d] = int32_t(HalfWidth(ax, ay, p.between, int64_t(d)));
    } else {
        // X^2 + Y^2 <= a^2, X of the centre's column parity, walked down as Y grows
        const int64_t a = ax, px = p.between & kBetweenColumns ? 1 : 0, py = p.between & kBetweenRows ? 1 : 0;
        int64_t x = a - ((a - px) & 1);
        for (size_t d = 0; d < hi.size(); ++d) {
            const int64_t y = 2 * int64_t(d) + py;
            while (x > px && x * x + y * y > a * a) x -= 2;
            hi[d] = int32_t((x - px) / 2);
        }
    }
    table.resize(hi.size());
    const bool ring = p.kind == Prim::Kind::Ring;
    for (size_t d = 0; d < hi.size(); ++d)
        table[d] = {uint16_t(hi[d]), uint16_t(ring && d + 1 < hi.size() ? std::min(hi[d], hi[d + 1] + 1) : 0)};
    return table;
}

TabledEllipse Tabled(const Prim& p, const RowSpans* spans) {
    const int64_t wide = spans[0].hi;
    return {spans,  p.x0,        p.y0, HighColumn(p), HighRow(p), p.pel, p.x0 - wide < p.extent.xLeft || HighColumn(p) + wide >= p.extent.xRight,
            p.extent.xLeft, p.extent.xRight};
}

void EllipsesRow(uint8_t* row, PixelFormat f, int32_t y, const TabledEllipse* e, size_t n) {
    if (n == 0) return;
    const bool deep = f == PixelFormat::Xrgb8888;
    if (e->clipped)
        deep ? EllipsesRowOf<uint32_t, true>(row, y, e, n) : EllipsesRowOf<uint16_t, true>(row, y, e, n);
    else
        deep ? EllipsesRowOf<uint32_t, false>(row, y, e, n) : EllipsesRowOf<uint16_t, false>(row, y, e, n);
}

void DrawRows(const RowView& v, const Prim& p, int32_t y0, int32_t y1, const RowSpans* spans) {
    y0 = std::max<int32_t>(y0, p.extent.yBottom);
    y1 = std::min<int32_t>(y1, p.extent.yTop);
    if (y0 >= y1) return;
    switch (p.kind) {
    case Prim::Kind::Box: BoxRows(v, p, y0, y1); break;
    case Prim::Kind::Line: LineRows(v, p, y0, y1); break;
    case Prim::Kind::Ring:
    case Prim::Kind::Disc: EllipseRows(v, p, y0, y1, spans); break;
    case Prim::Kind::Copy: CopyRows(v, p, y0, y1); break;
    case Prim::Kind::RowCopy: RowCopyRows(v, p, y0, y1); break;
    }
}

}  // namespace pm::gpi
