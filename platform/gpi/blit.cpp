// Bit blits between spaces, surface copies and coverage blending.
#include <algorithm>
#include <cstring>
#include <vector>

#include "base/last_error.h"
#include "gpi/color.h"
#include "gpi/fill.h"
#include "gpi/objects.h"
#include "gpi/target.h"
#include "pmgpi.h"

namespace pm::gpi {
namespace {

uint32_t LoadPel(const uint8_t* row, PixelFormat f, int64_t x) {
    if (f == PixelFormat::Xrgb8888) {
        uint32_t v;
        std::memcpy(&v, row + 4 * x, 4);
        return v;
    }
    uint16_t v;
    std::memcpy(&v, row + 2 * x, 2);
    return v;
}

void StorePel(uint8_t* row, PixelFormat f, int64_t x, uint32_t v) {
    if (f == PixelFormat::Xrgb8888) {
        std::memcpy(row + 4 * x, &v, 4);
    } else {
        const uint16_t w = uint16_t(v);
        std::memcpy(row + 2 * x, &w, 2);
    }
}

// n pels from src (format sf) to dst (format df); the rows may overlap
// when the formats are the same.
void CopyRow(uint8_t* dst, PixelFormat df, const uint8_t* src, PixelFormat sf, int64_t n) {
    if (df == sf) {
        std::memmove(dst, src, size_t(n) * BytesPerPel(df));
        return;
    }
    for (int64_t x = 0; x < n; ++x) StorePel(dst, df, x, PelFromRgb(df, RgbFromPel(sf, LoadPel(src, sf, x))));
}

Clip Bounds(const Surface& s) { return {0, 0, s.Width(), s.Height()}; }

// Raster operations on pels of one format.
uint32_t Combine(LONG rop, uint32_t src, uint32_t dst, uint32_t white) {
    switch (rop) {
    case ROP_SRCPAINT: return src | dst;
    case ROP_SRCAND: return src & dst;
    case ROP_SRCINVERT: return src ^ dst;
    case ROP_NOTSRCCOPY: return ~src & white;
    case ROP_ZERO: return 0;
    case ROP_ONE: return white;
    default: return src;
    }
}

bool UsesSource(LONG rop) { return rop != ROP_ZERO && rop != ROP_ONE; }

bool KnownRop(LONG rop) {
    switch (rop) {
    case ROP_SRCCOPY:
    case ROP_SRCPAINT:
    case ROP_SRCAND:
    case ROP_SRCINVERT:
    case ROP_NOTSRCCOPY:
    case ROP_ZERO:
    case ROP_ONE: return true;
    default: return false;
    }
}

struct Rect64 {
    int64_t x0, y0, x1, y1;
};

// Copies w x h pels at (sx, sy) of src to (tx, ty) of dst, 1:1, keeping to
// both clips. Rows go in the order that is safe when src and dst are one surface.
void Copy(Surface& dst, const Clip& dclip, int64_t tx, int64_t ty, const Surface& src, const Clip& sclip,
          int64_t sx, int64_t sy, int64_t w, int64_t h, LONG rop) {
    int64_t x0 = std::max<int64_t>({tx, dclip.x0, tx + (sclip.x0 - sx)});
    int64_t x1 = std::min<int64_t>({tx + w, dclip.x1, tx + (sclip.x1 - sx)});
    int64_t y0 = std::max<int64_t>({ty, dclip.y0, ty + (sclip.y0 - sy)});
    int64_t y1 = std::min<int64_t>({ty + h, dclip.y1, ty + (sclip.y1 - sy)});
    if (x0 >= x1 || y0 >= y1) return;
    const int64_t ox = sx - tx, oy = sy - ty;
    const PixelFormat df = dst.Format(), sf = src.Format();
    const int bd = BytesPerPel(df), bs = BytesPerPel(sf);
    const uint32_t white = PelFromRgb(df, 0xFFFFFF);
    if (rop == ROP_SRCCOPY && df == sf && &dst != &src && ox == 0 && x0 == 0 && x1 == dst.Width() &&
        x1 == src.Width() && dst.Stride() == src.Stride()) {  // whole rows: one block
        std::memcpy(dst.Row(int32_t(y0)), src.Row(int32_t(y0 + oy)), size_t(y1 - y0) * dst.Stride());
        return;
    }
    std::vector<uint8_t> row;
    const bool upward = &dst == &src && oy < 0;
    for (int64_t i = 0; i < y1 - y0; ++i) {
        const int64_t y = upward ? y1 - 1 - i : y0 + i;
        uint8_t* d = dst.Row(int32_t(y)) + size_t(x0) * bd;
        const uint8_t* s = src.Row(int32_t(y + oy)) + size_t(x0 + ox) * bs;
        if (rop == ROP_SRCCOPY) {
            CopyRow(d, df, s, sf, x1 - x0);
            continue;
        }
        row.resize(size_t(x1 - x0) * bd);
        CopyRow(row.data(), df, s, sf, x1 - x0);
        for (int64_t x = 0; x < x1 - x0; ++x)
            StorePel(d, df, x, Combine(rop, LoadPel(row.data(), df, x), LoadPel(d, df, x), white));
    }
}

// Nearest-neighbour stretch of the source rectangle onto the target one.
void Stretch(Surface& dst, const Clip& dclip, const Rect64& t, const Surface& src, const Clip& sclip,
             const Rect64& s, LONG rop) {
    const int64_t tw = t.x1 - t.x0, th = t.y1 - t.y0, sw = s.x1 - s.x0, sh = s.y1 - s.y0;
    const int64_t x0 = std::max<int64_t>(t.x0, dclip.x0), x1 = std::min<int64_t>(t.x1, dclip.x1);
    const int64_t y0 = std::max<int64_t>(t.y0, dclip.y0), y1 = std::min<int64_t>(t.y1, dclip.y1);
    const PixelFormat df = dst.Format(), sf = src.Format();
    const uint32_t white = PelFromRgb(df, 0xFFFFFF);
    for (int64_t y = y0; y < y1; ++y) {
        const int64_t syy = s.y0 + int64_t((__int128(2) * (y - t.y0) + 1) * sh / (2 * th));
        if (syy < sclip.y0 || syy >= sclip.y1) continue;
        uint8_t* d = dst.Row(int32_t(y));
        const uint8_t* r = src.Row(int32_t(syy));
        for (int64_t x = x0; x < x1; ++x) {
            const int64_t sxx = s.x0 + int64_t((__int128(2) * (x - t.x0) + 1) * sw / (2 * tw));
            if (sxx < sclip.x0 || sxx >= sclip.x1) continue;
            const uint32_t v = PelFromRgb(df, RgbFromPel(sf, LoadPel(r, sf, sxx)));
            StorePel(d, df, x, Combine(rop, v, LoadPel(d, df, x), white));
        }
    }
}

}  // namespace

void DrawSurface(HPS hps, LONG x, LONG y, const Surface& src, LONG sx, LONG sy, LONG w, LONG h) {
    auto ps = Spaces().Get(hps);
    if (!ps || !src.Valid() || w <= 0 || h <= 0) return;
    const Target t = TargetOf(*ps);
    if (!t.surface) return;
    if (t.bitmap) FlushBitmap(*t.bitmap);
    Copy(*t.surface, t.clip, x + t.dx, y + t.dy, src, Bounds(src), sx, sy, w, h, ROP_SRCCOPY);
}

void BlendMask(HPS hps, LONG x, LONG y, const uint8_t* coverage, int w, int h, int pitch) {
    auto ps = Spaces().Get(hps);
    if (!ps || !coverage || w <= 0 || h <= 0 || pitch < w) return;
    const Target t = TargetOf(*ps);
    if (!t.surface) return;
    if (t.bitmap) FlushBitmap(*t.bitmap);
    Surface& s = *t.surface;
    const PixelFormat f = s.Format();
    const uint32_t rgb = RgbOf(*ps, ps->color), pel = PelFromRgb(f, rgb);
    const int64_t left = x + t.dx, top = int64_t(y) + h - 1 + t.dy;
    for (int i = 0; i < h; ++i) {
        const int64_t sy = top - i;
        if (sy < t.clip.y0 || sy >= t.clip.y1) continue;
        const uint8_t* m = coverage + size_t(i) * size_t(pitch);
        uint8_t* row = s.Row(int32_t(sy));
        const int64_t j0 = std::max<int64_t>(0, t.clip.x0 - left), j1 = std::min<int64_t>(w, t.clip.x1 - left);
        for (int64_t j = j0; j < j1; ++j) {
            const uint32_t a = m[j];
            if (a == 0) continue;
            if (a == 255) {
                StorePel(row, f, left + j, pel);
                continue;
            }
            const uint32_t under = RgbFromPel(f, LoadPel(row, f, left + j));
            uint32_t out = 0;
            for (int shift = 0; shift <= 16; shift += 8) {
                const uint32_t c = (rgb >> shift) & 0xFF, u = (under >> shift) & 0xFF;
                out |= ((c * a + u * (255 - a) + 127) / 255) << shift;
            }
            StorePel(row, f, left + j, PelFromRgb(f, out));
        }
    }
}

}  // namespace pm::gpi

using namespace pm::gpi;
using pm::SetLastError;

// Points: target lower-left, target upper-right, source lower-left and, with
// four points, source upper-right; upper-right corners are outside. Equal
// sizes copy 1:1, others stretch. Pels whose source lies outside the
// source's surface are left as they are.
LONG GpiBitBlt(HPS hpsTarget, HPS hpsSource, LONG lCount, PPOINTL aptlPoints, LONG lRop, ULONG flOptions) {
    auto target = FindPs(hpsTarget);
    if (!target) return GPI_ERROR;
    if (!KnownRop(lRop)) {
        SetLastError(PMERR_INV_ROP);
        return GPI_ERROR;
    }
    const bool needSource = UsesSource(lRop);
    if (!aptlPoints || lCount < (needSource ? 3 : 2) || lCount > 4) {
        SetLastError(PMERR_INV_LENGTH_OR_COUNT);
        return GPI_ERROR;
    }
    if (flOptions > BBO_IGNORE) {
        SetLastError(PMERR_INVALID_FLAG);
        return GPI_ERROR;
    }
    std::shared_ptr<Ps> source;
    if (needSource && !(source = FindPs(hpsSource))) return GPI_ERROR;

    const Target t = TargetOf(*target);
    const POINTL* p = aptlPoints;
    const Rect64 tr{int64_t(p[0].x) + t.dx, int64_t(p[0].y) + t.dy, int64_t(p[1].x) + t.dx, int64_t(p[1].y) + t.dy};
    if (!t.surface || tr.x0 >= tr.x1 || tr.y0 >= tr.y1) return GPI_OK;
    if (t.bitmap) FlushBitmap(*t.bitmap);
    if (!source) {
        Clip c{int32_t(std::max<int64_t>(tr.x0, t.clip.x0)), int32_t(std::max<int64_t>(tr.y0, t.clip.y0)),
               int32_t(std::min<int64_t>(tr.x1, t.clip.x1)), int32_t(std::min<int64_t>(tr.y1, t.clip.y1))};
        const uint32_t v = lRop == ROP_ONE ? PelFromRgb(t.surface->Format(), 0xFFFFFF) : 0;
        for (int32_t y = c.y0; y < c.y1 && c.x0 < c.x1; ++y) FillSpan(t.surface->Row(y), t.surface->Format(), c.x0, c.x1, v);
        return GPI_OK;
    }
    const Target s = TargetOf(*source);
    if (!s.surface) return GPI_OK;
    if (s.bitmap) FlushBitmap(*s.bitmap);
    const int64_t sx0 = int64_t(p[2].x) + s.dx, sy0 = int64_t(p[2].y) + s.dy;
    const Rect64 sr = lCount == 4 ? Rect64{sx0, sy0, int64_t(p[3].x) + s.dx, int64_t(p[3].y) + s.dy}
                                  : Rect64{sx0, sy0, sx0 + (tr.x1 - tr.x0), sy0 + (tr.y1 - tr.y0)};
    if (sr.x0 >= sr.x1 || sr.y0 >= sr.y1) return GPI_OK;
    if (sr.x1 - sr.x0 == tr.x1 - tr.x0 && sr.y1 - sr.y0 == tr.y1 - tr.y0)
        Copy(*t.surface, t.clip, tr.x0, tr.y0, *s.surface, s.clip, sr.x0, sr.y0, tr.x1 - tr.x0, tr.y1 - tr.y0, lRop);
    else
        Stretch(*t.surface, t.clip, tr, *s.surface, s.clip, sr, lRop);
    return GPI_OK;
}
