#include "gpi/raster.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "gpi/fill.h"

namespace pm::gpi {
namespace {

using i128 = __int128;
using u128 = unsigned __int128;

int64_t CeilDiv(i128 n, i128 d) {  // d > 0
    i128 q = n / d;
    if (n % d != 0 && n > 0) ++q;
    return int64_t(q);
}

uint64_t Isqrt64(uint64_t n) {
    uint64_t s = uint64_t(std::sqrt(double(n)));
    while (s * s > n) --s;
    while ((s + 1) * (s + 1) <= n) ++s;
    return s;
}

uint64_t Isqrt(u128 n) {
    uint64_t s = uint64_t(std::sqrt(static_cast<long double>(n)));
    while (u128(s) * s > n) --s;
    while (u128(s + 1) * (s + 1) <= n) ++s;
    return s;
}

// Half-width of the ellipse's pel set in row dy (0 <= dy <= ry): the largest
// x with (2x / (2rx + 1))^2 + (2dy / (2ry + 1))^2 <= 1, i.e. the pels whose
// centres lie within the ellipse grown by half a pel. For a circle that is
// x^2 + dy^2 <= r^2 + r.
int64_t HalfWidth(int64_t rx, int64_t ry, int64_t dy) {
    if (rx == ry) return int64_t(Isqrt64(uint64_t(rx) * uint64_t(rx) + uint64_t(rx) - uint64_t(dy) * uint64_t(dy)));
    const u128 a = u128(2 * rx + 1), b = u128(2 * ry + 1);
    return int64_t(Isqrt(a * a * (b * b - u128(4) * dy * dy)) / uint64_t(2 * b));
}

void FillClipped(const RowView& s, const Clip& clip, int32_t y, int64_t xa, int64_t xb, uint32_t pel) {
    xa = std::max<int64_t>(xa, clip.x0);
    xb = std::min<int64_t>(xb, clip.x1 - 1);
    if (xa > xb) return;
    if (xb - xa < 8) {  // the sides of rings and steep lines: a pel or a few, not worth a call
        uint8_t* row = s.Row(y);
        if (s.format == PixelFormat::Xrgb8888) {
            for (int64_t x = xa; x <= xb; ++x) std::memcpy(row + 4 * x, &pel, 4);
        } else {
            const uint16_t v = uint16_t(pel);
            for (int64_t x = xa; x <= xb; ++x) std::memcpy(row + 2 * x, &v, 2);
        }
        return;
    }
    FillSpan(s.Row(y), s.format, int32_t(xa), int32_t(xb) + 1, pel);
}

void RectRows(const RowView& s, const Prim& p, int32_t y0, int32_t y1) {
    const PixelFormat f = s.format;
    const int32_t xa = int32_t(p.x0), xb = int32_t(p.x1) + 1;
    if (xb - xa == 1) {  // a vertical line: one pel a row
        const size_t off = size_t(xa) * BytesPerPel(f);
        for (int32_t y = y0; y < y1; ++y) {
            uint8_t* q = s.Row(y) + off;
            if (f == PixelFormat::Xrgb8888) {
                const uint32_t v = p.pel;
                std::memcpy(q, &v, 4);
            } else {
                const uint16_t v = uint16_t(p.pel);
                std::memcpy(q, &v, 2);
            }
        }
        return;
    }
    for (int32_t y = y0; y < y1; ++y) FillSpan(s.Row(y), f, xa, xb, p.pel);
}

// Lines are normalised to run along their major axis in increasing order, so
// a line and its reverse cover the same pels. Along the major axis step t the
// minor offset is round(t * minor / major), halves rounded up.
void LineRows(const RowView& s, const Clip& clip, const Prim& p, int32_t y0, int32_t y1) {
    const int64_t dx = p.x1 - p.x0, dy = p.y1 - p.y0;
    const int64_t adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
    if (adx >= ady) {  // x-major, x0 <= x1
        const int64_t sy = dy < 0 ? -1 : 1;
        for (int32_t y = y0; y < y1; ++y) {
            const int64_t k = (y - p.y0) * sy;
            const i128 den = i128(2) * ady;
            const int64_t tlo = std::max<int64_t>(0, CeilDiv((i128(2) * k - 1) * adx, den));
            const int64_t thi = std::min<int64_t>(adx, CeilDiv((i128(2) * k + 1) * adx, den) - 1);
            if (tlo <= thi) FillClipped(s, clip, y, p.x0 + tlo, p.x0 + thi, p.pel);
        }
    } else {  // y-major, y0 <= y1
        const int64_t sx = dx < 0 ? -1 : 1;
        for (int32_t y = y0; y < y1; ++y) {
            const int64_t k = y - p.y0;
            const int64_t x = p.x0 + sx * int64_t((i128(2) * k * adx + ady) / (i128(2) * ady));
            FillClipped(s, clip, y, x, x, p.pel);
        }
    }
}

// A ring's pels in a row are those of the grown ellipse that have a
// 4-neighbour outside it: one pel wide, 8-connected and symmetric.
void EllipseRows(const RowView& s, const Clip& clip, const Prim& p, int32_t y0, int32_t y1, const int32_t* table) {
    const int64_t rx = p.x1, ry = p.y1;
    for (int32_t y = y0; y < y1; ++y) {
        const int64_t d = y - p.y0, dy = d < 0 ? -d : d;
        const int64_t hi = table ? table[dy] : HalfWidth(rx, ry, dy);
        int64_t lo = 0;
        if (p.kind == Prim::Kind::Ring && dy < ry) lo = std::min(hi, (table ? table[dy + 1] : HalfWidth(rx, ry, dy + 1)) + 1);
        if (lo == 0) {
            FillClipped(s, clip, y, p.x0 - hi, p.x0 + hi, p.pel);
        } else {
            FillClipped(s, clip, y, p.x0 - hi, p.x0 - lo, p.pel);
            FillClipped(s, clip, y, p.x0 + lo, p.x0 + hi, p.pel);
        }
    }
}

bool Rows(const Clip& clip, int64_t ya, int64_t yb, Prim& out) {
    const int64_t lo = std::max<int64_t>(std::min(ya, yb), clip.y0);
    const int64_t hi = std::min<int64_t>(std::max(ya, yb) + 1, clip.y1);
    if (lo >= hi || clip.Empty()) return false;
    out.rowLo = int32_t(lo);
    out.rowHi = int32_t(hi);
    return true;
}

}  // namespace

void FillSpan(uint8_t* row, PixelFormat f, int32_t x0, int32_t x1, uint32_t pel) {
    if (f == PixelFormat::Xrgb8888)
        Fill32(reinterpret_cast<uint32_t*>(row) + x0, size_t(x1 - x0), pel);
    else
        Fill16(reinterpret_cast<uint16_t*>(row) + x0, size_t(x1 - x0), uint16_t(pel));
}

bool MakeRect(const Clip& clip, int64_t xa, int64_t ya, int64_t xb, int64_t yb, uint32_t pel, Prim& out) {
    const int64_t x0 = std::max<int64_t>(std::min(xa, xb), clip.x0);
    const int64_t x1 = std::min<int64_t>(std::max(xa, xb), clip.x1 - 1);
    if (x0 > x1 || !Rows(clip, ya, yb, out)) return false;
    out.kind = Prim::Kind::Rect;
    out.pel = pel;
    out.x0 = x0;
    out.x1 = x1;
    out.y0 = out.rowLo;
    out.y1 = out.rowHi - 1;
    return true;
}

bool MakeLine(const Clip& clip, int64_t xa, int64_t ya, int64_t xb, int64_t yb, uint32_t pel, Prim& out) {
    if (xa == xb || ya == yb) return MakeRect(clip, xa, ya, xb, yb, pel, out);
    const bool xMajor = (xa > xb ? xa - xb : xb - xa) >= (ya > yb ? ya - yb : yb - ya);
    if (xMajor ? xa > xb : ya > yb) {
        std::swap(xa, xb);
        std::swap(ya, yb);
    }
    // a line entirely left or right of the clip draws nothing
    if (std::max(xa, xb) < clip.x0 || std::min(xa, xb) >= clip.x1 || !Rows(clip, ya, yb, out)) return false;
    out.kind = Prim::Kind::Line;
    out.pel = pel;
    out.x0 = xa;
    out.y0 = ya;
    out.x1 = xb;
    out.y1 = yb;
    return true;
}

bool MakeEllipse(const Clip& clip, int64_t cx, int64_t cy, int64_t rx, int64_t ry, bool filled, uint32_t pel,
                 Prim& out) {
    if (cx + rx < clip.x0 || cx - rx >= clip.x1 || !Rows(clip, cy - ry, cy + ry, out)) return false;
    out.kind = filled ? Prim::Kind::Disc : Prim::Kind::Ring;
    out.pel = pel;
    out.x0 = cx;
    out.y0 = cy;
    out.x1 = rx;
    out.y1 = ry;
    return true;
}

std::vector<int32_t> HalfWidthTable(const Prim& p) {
    constexpr int64_t kMaxTable = 1 << 16;
    std::vector<int32_t> table;
    if ((p.kind != Prim::Kind::Ring && p.kind != Prim::Kind::Disc) || p.y1 > kMaxTable) return table;
    const int64_t rx = p.x1, ry = p.y1;
    table.resize(size_t(ry) + 1);
    if (rx != ry) {
        for (int64_t dy = 0; dy <= ry; ++dy) table[size_t(dy)] = int32_t(HalfWidth(rx, ry, dy));
        return table;
    }
    // x^2 + dy^2 <= r^2 + r, walking x down as dy grows
    const int64_t limit = rx * rx + rx;
    int64_t x = rx;
    for (int64_t dy = 0; dy <= ry; ++dy) {
        while (x * x + dy * dy > limit) --x;
        table[size_t(dy)] = int32_t(x);
    }
    return table;
}

void DrawRows(const RowView& s, const Clip& clip, const Prim& p, int32_t y0, int32_t y1, const int32_t* halfWidths) {
    y0 = std::max(y0, p.rowLo);
    y1 = std::min(y1, p.rowHi);
    if (y0 >= y1) return;
    switch (p.kind) {
    case Prim::Kind::Rect: RectRows(s, p, y0, y1); break;
    case Prim::Kind::Line: LineRows(s, clip, p, y0, y1); break;
    case Prim::Kind::Ring:
    case Prim::Kind::Disc: EllipseRows(s, clip, p, y0, y1, halfWidths); break;
    }
}

}  // namespace pm::gpi
