// Rasterisation of the primitives the presentation spaces emit. A primitive
// is clipped once, when it is made: it keeps the part of the surface it can
// touch (its extent) and is then drawn row by row within it, so it can be
// drawn over any band of rows and far-away coordinates cost only the rows
// that are visible.
#pragma once

#include <cstdint>
#include <cstring>
#include <map>
#include <tuple>
#include <vector>

#include "base/rect.h"
#include "base/surface.h"

namespace pm::gpi {

// Largest radius an arc may have; keeps the ring arithmetic within 64 bits.
inline constexpr int64_t kMaxRadius = int64_t(1) << 30;

struct Prim {
    enum class Kind : uint8_t {
        Box,   // every pel of the extent
        Line,  // from (x0, y0) to (x1, y1), both ends included
        Ring,  // ellipse outline (below)
        Disc,  // filled ellipse, same fields
        Copy,  // pel (x, y) of the extent from pel (x + x0, y + y0) of source, same format
        RowCopy,  // pel (x, y) of the extent from pel (x + x0, y0) of source: one row down them all
    };
    Kind kind = Kind::Box;
    uint32_t pel = 0;
    RECTL extent{0, 0, 0, 0};  // the visible pels it can touch: clipped, never empty
    int64_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    uint8_t between = 0;  // Ring, Disc: kBetweenColumns, kBetweenRows
    const Surface* source = nullptr;  // Copy, RowCopy: kept alive by whoever holds the primitive
};

// Ring and Disc: a pel is inside the ellipse when its centre lies within the
// ellipse grown by half a pel. In doubled coordinates (pel x at 2x) the
// centre is (X0, Y0), on a pel or between two, and x1 and y1 are the grown
// semi-axes, so pel (x, y) is inside when (2x - X0)^2 / x1^2 + (2y - Y0)^2 /
// y1^2 <= 1; a ring holds the pels inside with a 4-neighbour outside.
// (x0, y0) is the centre pel, or the lower of the two the centre lies
// between, as `between` says. A circle of radius r around a pel has x1 = y1
// = 2r + 1.
inline constexpr uint8_t kBetweenColumns = 1, kBetweenRows = 2;

// Rows of pels to draw on: a surface, or rows held elsewhere (row y at
// base + (y - y0) * stride).
struct RowView {
    uint8_t* base = nullptr;
    size_t stride = 0;
    PixelFormat format = PixelFormat::Xrgb8888;
    int32_t y0 = 0;
    uint8_t* Row(int32_t y) const { return base + size_t(y - y0) * stride; }
};
inline RowView ViewOf(Surface& s) { return {s.Data(), s.Stride(), s.Format(), 0}; }
inline RECTL BoundsOf(const Surface& s) { return {0, 0, s.Width(), s.Height()}; }

// The visible part of the half-open rectangle [x0, x1) x [y0, y1), whose
// coordinates may lie anywhere; empty when nothing of it is inside clip.
RECTL ClippedRect(const RECTL& clip, int64_t x0, int64_t y0, int64_t x1, int64_t y1);
// The same for the legacy form: a box whose corners a and b are both inside.
RECTL ClippedBox(const RECTL& clip, int64_t xa, int64_t ya, int64_t xb, int64_t yb);

// Each returns false when nothing of the primitive is visible in clip.
bool MakeBox(const RECTL& visible, uint32_t pel, Prim& out);  // visible: from ClippedRect/ClippedBox
bool MakeLine(const RECTL& clip, int64_t xa, int64_t ya, int64_t xb, int64_t yb, uint32_t pel, Prim& out);
bool MakeEllipse(const RECTL& clip, int64_t cx, int64_t cy, int64_t rx, int64_t ry, bool filled, uint32_t pel,
                 Prim& out);
// The same in doubled coordinates: centre (X0, Y0), radii (not grown) rx2, ry2.
bool MakeDoubledEllipse(const RECTL& clip, int64_t x2, int64_t y2, int64_t rx2, int64_t ry2, bool filled,
                        uint32_t pel, Prim& out);

// A ring's or disc's pels in the row d rows from its centre row (the nearer
// of two): the columns [-hi, -lo] from its centre column (the lower of two)
// and [lo, hi] from the same (the higher of two), one span when lo is 0.
// Small, so that the tables of a hundred rings stay in the cache while the
// rows stream past.
struct RowSpans {
    uint16_t hi, lo;
};
// The spans of the rows of a ring or disc from its centre out, for drawing it
// over many rows; empty where a table does not pay (other kinds, huge radii).
std::vector<RowSpans> SpanTable(const Prim& p);
using SpanKey = std::tuple<Prim::Kind, int64_t, int64_t, uint8_t>;  // kind, x1, y1, between
using SpanTables = std::map<SpanKey, std::vector<RowSpans>>;

// Draws the primitive's pels in rows [y0, y1); spans is the primitive's
// table or null.
void DrawRows(const RowView& v, const Prim& p, int32_t y0, int32_t y1, const RowSpans* spans = nullptr);
// Row y of each of n rings or discs with their tables, in order, the row at
// `row`: the fast form for drawing many of them row after row. All n are
// clipped or none is.
struct TabledEllipse {
    const RowSpans* spans;
    int64_t cx, cy;          // the centre pel, or the lower of two
    int64_t cxHigh, cyHigh;  // the same, or the higher of two
    uint32_t pel;
    bool clipped;      // the extent cuts off a side
    LONG left, right;  // the extent's columns
};
TabledEllipse Tabled(const Prim& p, const RowSpans* spans);
void EllipsesRow(uint8_t* row, PixelFormat f, int32_t y, const TabledEllipse* e, size_t n);
inline void Draw(Surface& s, const Prim& p) { DrawRows(ViewOf(s), p, p.extent.yBottom, p.extent.yTop); }

// One pel of a row, in the row's format.
inline uint32_t LoadPel(const uint8_t* row, PixelFormat f, int64_t x) {
    if (f == PixelFormat::Xrgb8888) {
        uint32_t v;
        std::memcpy(&v, row + 4 * x, 4);
        return v;
    }
    uint16_t v;
    std::memcpy(&v, row + 2 * x, 2);
    return v;
}
inline void StorePel(uint8_t* row, PixelFormat f, int64_t x, uint32_t v) {
    if (f == PixelFormat::Xrgb8888) {
        std::memcpy(row + 4 * x, &v, 4);
    } else {
        const uint16_t w = uint16_t(v);
        std::memcpy(row + 2 * x, &w, 2);
    }
}

// Sets pels [x0, x1) of a row to pel.
void FillSpan(uint8_t* row, PixelFormat f, int32_t x0, int32_t x1, uint32_t pel);

}  // namespace pm::gpi
