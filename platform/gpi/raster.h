// Rasterisation of the primitives the presentation spaces emit. Every
// primitive is kept in surface coordinates and drawn row by row, so a
// primitive can be drawn over any band of rows and far-away coordinates cost
// only the rows that are visible.
#pragma once

#include <cstdint>
#include <vector>

#include "base/surface.h"

namespace pm::gpi {

// Inclusive-exclusive rectangle in surface coordinates.
struct Clip {
    int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool Empty() const { return x0 >= x1 || y0 >= y1; }
};

// Largest radius an arc may have; keeps the ring arithmetic within 128 bits.
inline constexpr int64_t kMaxRadius = int64_t(1) << 30;

struct Prim {
    enum class Kind : uint8_t {
        Rect,     // x0..x1, y0..y1 inclusive, already clipped
        Line,     // from (x0, y0) to (x1, y1), both ends included
        Ring,     // ellipse outline centred on (x0, y0), radii x1, y1
        Disc,     // filled ellipse, same fields
    };
    Kind kind = Kind::Rect;
    uint32_t pel = 0;
    int64_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    int32_t rowLo = 0, rowHi = 0;  // the visible rows it can touch, inclusive-exclusive
};

// Rows of pels to draw on: a surface, or a band of rows held elsewhere
// (row y at base + (y - y0) * stride).
struct RowView {
    uint8_t* base = nullptr;
    size_t stride = 0;
    PixelFormat format = PixelFormat::Xrgb8888;
    int32_t y0 = 0;
    uint8_t* Row(int32_t y) const { return base + size_t(y - y0) * stride; }
};
inline RowView ViewOf(Surface& s) { return {s.Data(), s.Stride(), s.Format(), 0}; }

// Each returns false when nothing of the primitive is visible in clip.
bool MakeRect(const Clip& clip, int64_t xa, int64_t ya, int64_t xb, int64_t yb, uint32_t pel, Prim& out);
bool MakeLine(const Clip& clip, int64_t xa, int64_t ya, int64_t xb, int64_t yb, uint32_t pel, Prim& out);
bool MakeEllipse(const Clip& clip, int64_t cx, int64_t cy, int64_t rx, int64_t ry, bool filled, uint32_t pel,
                 Prim& out);

// A ring's half-widths by row distance from its centre, for drawing it over
// many bands; empty where a table does not pay (other kinds, huge radii).
std::vector<int32_t> HalfWidthTable(const Prim& p);

// Draws the primitive's pels in rows [y0, y1), clipped to clip; halfWidths
// is the primitive's table or null.
void DrawRows(const RowView& v, const Clip& clip, const Prim& p, int32_t y0, int32_t y1,
              const int32_t* halfWidths = nullptr);
inline void Draw(Surface& s, const Clip& clip, const Prim& p) { DrawRows(ViewOf(s), clip, p, p.rowLo, p.rowHi); }

// Sets pels [x0, x1) of a row to pel.
void FillSpan(uint8_t* row, PixelFormat f, int32_t x0, int32_t x1, uint32_t pel);

}  // namespace pm::gpi
