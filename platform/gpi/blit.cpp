// Bit blits between spaces, surface copies and coverage blending.
#include <algorithm>
#include <cstring>
#include <vector>

#include "base/last_error.h"
#include "gpi/color.h"
#include "gpi/objects.h"
#include "gpi/pool.h"
#include "gpi/steps.h"
#include "gpi/target.h"
#include "pmgpi.h"

namespace pm::gpi {
namespace {

// n pels from src (format sf) to dst (format df); the rows may overlap
// when the formats are the same.
void CopyRow(uint8_t* dst, PixelFormat df, const uint8_t* src, PixelFormat sf, int64_t n) {
    if (df == sf) {
        std::memmove(dst, src, size_t(n) * BytesPerPel(df));
        return;
    }
    for (int64_t x = 0; x < n; ++x) StorePel(dst, df, x, PelFromRgb(df, RgbFromPel(sf, LoadPel(src, sf, x))));
}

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

// The target pels of a w x h copy from (sx, sy) to (tx, ty) whose source
// lies in sclip and that lie in dclip: both clips, applied once.
RECTL CopiedPels(const RECTL& dclip, int64_t tx, int64_t ty, const RECTL& sclip, int64_t sx, int64_t sy, int64_t w,
                 int64_t h) {
    const int64_t ox = tx - sx, oy = ty - sy;
    const RECTL fromSource = ClippedRect(dclip, sclip.xLeft + ox, sclip.yBottom + oy, sclip.xRight + ox, sclip.yTop + oy);
    return Intersect(fromSource, ClippedRect(dclip, tx, ty, tx + w, ty + h));
}

// Copies w x h pels at (sx, sy) of src to (tx, ty) of dst, 1:1, keeping to
// both clips. Rows go in the order that is safe when src and dst are one surface.
void Copy(Surface& dst, const RECTL& dclip, int64_t tx, int64_t ty, const Surface& src, const RECTL& sclip,
          int64_t sx, int64_t sy, int64_t w, int64_t h, LONG rop) {
    const RECTL v = CopiedPels(dclip, tx, ty, sclip, sx, sy, w, h);
    if (IsEmpty(v)) return;
    const int64_t ox = sx - tx, oy = sy - ty, width = v.xRight - v.xLeft;
    const PixelFormat df = dst.Format(), sf = src.Format();
    const int bd = BytesPerPel(df), bs = BytesPerPel(sf);
    const uint32_t white = PelFromRgb(df, 0xFFFFFF);
    if (rop == ROP_SRCCOPY && df == sf && &dst != &src && ox == 0 && v.xLeft == 0 && v.xRight == dst.Width() &&
        v.xRight == src.Width() && dst.Stride() == src.Stride()) {  // whole rows: blocks
        const size_t stride = dst.Stride();
        ForEachBand(v.yBottom, v.yTop, size_t(v.yTop - v.yBottom) * stride, [&](int32_t y0, int32_t y1) {
            std::memcpy(dst.Row(y0), src.Row(int32_t(y0 + oy)), size_t(y1 - y0) * stride);
        });
        return;
    }
    if (rop == ROP_SRCCOPY && &dst != &src) {  // rows apart: in any order
        const size_t rowBytes = size_t(width) * size_t(bd);
        ForEachBand(v.yBottom, v.yTop, size_t(v.yTop - v.yBottom) * rowBytes, [&](int32_t y0, int32_t y1) {
            for (int32_t y = y0; y < y1; ++y)
                CopyRow(dst.Row(y) + size_t(v.xLeft) * bd, df, src.Row(int32_t(y + oy)) + size_t(v.xLeft + ox) * bs, sf,
                        width);
        });
        return;
    }
    std::vector<uint8_t> row;
    const bool upward = &dst == &src && oy < 0;
    for (int32_t i = 0; i < v.yTop - v.yBottom; ++i) {
        const int32_t y = upward ? v.yTop - 1 - i : v.yBottom + i;
        uint8_t* d = dst.Row(y) + size_t(v.xLeft) * bd;
        const uint8_t* s = src.Row(int32_t(y + oy)) + size_t(v.xLeft + ox) * bs;
        if (rop == ROP_SRCCOPY) {
            CopyRow(d, df, s, sf, width);
            continue;
        }
        row.resize(size_t(width) * bd);
        CopyRow(row.data(), df, s, sf, width);
        for (int64_t x = 0; x < width; ++x)
            StorePel(d, df, x, Combine(rop, LoadPel(row.data(), df, x), LoadPel(d, df, x), white));
    }
}

// Row y of v from source row syy: each pel the one of its column, as it is.
template <typename Pel>
void GatherRow(Pel* to, const Pel* from, const std::vector<int64_t>& columns) {
    for (size_t i = 0; i < columns.size(); ++i) to[i] = from[columns[i]];
}

// The stretch of a plain copy between two surfaces of one format, every
// target column with a source column: a row gathered once for each source
// row and copied to the target rows after it that take the same one.
void StretchCopy(Surface& dst, const RECTL& v, const Surface& src, const std::vector<int64_t>& columns, FloorSteps sys,
                 int64_t sy0, const RECTL& sclip) {
    const size_t bpp = size_t(BytesPerPel(dst.Format())), off = size_t(v.xLeft) * bpp, bytes = columns.size() * bpp;
    const uint8_t* last = nullptr;  // the target row gathered from source row `lastSource`
    int64_t lastSource = -1;
    for (int32_t y = v.yBottom; y < v.yTop; ++y, sys.Next()) {
        const int64_t syy = sy0 + int64_t(sys.Value());
        if (syy < sclip.yBottom || syy >= sclip.yTop) continue;
        uint8_t* d = dst.Row(y) + off;
        if (last && syy == lastSource) {
            std::memcpy(d, last, bytes);
            continue;
        }
        if (bpp == 4)
            GatherRow(reinterpret_cast<uint32_t*>(d), reinterpret_cast<const uint32_t*>(src.Row(int32_t(syy))), columns);
        else
            GatherRow(reinterpret_cast<uint16_t*>(d), reinterpret_cast<const uint16_t*>(src.Row(int32_t(syy))), columns);
        last = d;
        lastSource = syy;
    }
}

// Nearest-neighbour stretch of the source rectangle [sx0, sx1) x [sy0, sy1)
// onto the target one: target pel t of a side of n pels takes source pel
// floor((2t + 1) m / 2n) of the source side of m pels.
void Stretch(Surface& dst, const RECTL& dclip, int64_t tx0, int64_t ty0, int64_t tx1, int64_t ty1, const Surface& src,
             const RECTL& sclip, int64_t sx0, int64_t sy0, int64_t sx1, int64_t sy1, LONG rop) {
    const RECTL v = ClippedRect(dclip, tx0, ty0, tx1, ty1);
    if (IsEmpty(v)) return;
    const uint64_t tw = uint64_t(tx1 - tx0), th = uint64_t(ty1 - ty0), sw = uint64_t(sx1 - sx0), sh = uint64_t(sy1 - sy0);
    std::vector<int64_t> columns;  // source column of each visible target column, -1 outside the source's clip
    FloorSteps sxs(uint64_t(v.xLeft - tx0), 2 * sw, sw, 2 * tw);
    for (int32_t x = v.xLeft; x < v.xRight; ++x, sxs.Next()) {
        const int64_t sxx = sx0 + int64_t(sxs.Value());
        columns.push_back(sxx >= sclip.xLeft && sxx < sclip.xRight ? sxx : -1);
    }
    const PixelFormat df = dst.Format(), sf = src.Format();
    if (rop == ROP_SRCCOPY && df == sf && &dst != &src &&
        std::find(columns.begin(), columns.end(), -1) == columns.end()) {
        StretchCopy(dst, v, src, columns, FloorSteps(uint64_t(v.yBottom - ty0), 2 * sh, sh, 2 * th), sy0, sclip);
        return;
    }
    const uint32_t white = PelFromRgb(df, 0xFFFFFF);
    FloorSteps sys(uint64_t(v.yBottom - ty0), 2 * sh, sh, 2 * th);
    for (int32_t y = v.yBottom; y < v.yTop; ++y, sys.Next()) {
        const int64_t syy = sy0 + int64_t(sys.Value());
        if (syy < sclip.yBottom || syy >= sclip.yTop) continue;
        uint8_t* d = dst.Row(y);
        const uint8_t* r = src.Row(int32_t(syy));
        for (int32_t x = v.xLeft; x < v.xRight; ++x) {
            const int64_t sxx = columns[size_t(x - v.xLeft)];
            if (sxx < 0) continue;
            const uint32_t pel = PelFromRgb(df, RgbFromPel(sf, LoadPel(r, sf, sxx)));
            StorePel(d, df, x, Combine(rop, pel, LoadPel(d, df, x), white));
        }
    }
}

// A row stretched down the target 1:1 across, deferred where it may be: the
// target pels whose source column lies in the source's clip, on every
// target row when the source row lies in it, on none when not.
bool RowCopied(const Target& t, const Target& s, int64_t tx0, int64_t ty0, int64_t tx1, int64_t ty1, int64_t sx0,
               int64_t sy0) {
    const int64_t ox = sx0 - tx0;
    const bool rowInside = sy0 >= s.clip.yBottom && sy0 < s.clip.yTop;
    const RECTL visible = rowInside ? ClippedRect(t.clip, std::max(tx0, s.clip.xLeft - ox), ty0,
                                                  std::min(tx1, s.clip.xRight - ox), ty1)
                                    : RECTL{0, 0, 0, 0};
    return EmitCopy(t, s, visible, ox, sy0, Prim::Kind::RowCopy);
}

}  // namespace

void DrawSurface(HPS hps, LONG x, LONG y, const Surface& src, LONG sx, LONG sy, LONG w, LONG h) {
    auto ps = Spaces().Get(hps);
    if (!ps || !src.Valid() || w <= 0 || h <= 0) return;
    const Target t = TargetOf(*ps);
    if (!t.surface) return;
    Copy(WriteTo(t), t.clip, x + t.dx, y + t.dy, src, BoundsOf(src), sx, sy, w, h, ROP_SRCCOPY);
}

void BlendMask(HPS hps, LONG x, LONG y, const uint8_t* coverage, int w, int h, int pitch) {
    auto ps = Spaces().Get(hps);
    if (!ps || !coverage || w <= 0 || h <= 0 || pitch < w) return;
    const Target t = TargetOf(*ps);
    if (!t.surface) return;
    Surface& s = WriteTo(t);
    const PixelFormat f = s.Format();
    const uint32_t rgb = RgbOf(*ps, ps->color), pel = PelFromRgb(f, rgb);
    // mask row i lies on surface row top - i
    const int64_t left = x + t.dx, top = int64_t(y) + h - 1 + t.dy;
    const RECTL v = ClippedRect(t.clip, left, top - h + 1, left + w, top + 1);
    for (int32_t sy = v.yBottom; sy < v.yTop; ++sy) {
        const uint8_t* m = coverage + size_t(top - sy) * size_t(pitch);
        uint8_t* row = s.Row(sy);
        for (int32_t sx = v.xLeft; sx < v.xRight; ++sx) {
            const uint32_t a = m[sx - left];
            if (a == 0) continue;
            if (a == 255) {
                StorePel(row, f, sx, pel);
                continue;
            }
            const uint32_t under = RgbFromPel(f, LoadPel(row, f, sx));
            uint32_t out = 0;
            for (int shift = 0; shift <= 16; shift += 8) {
                const uint32_t c = (rgb >> shift) & 0xFF, u = (under >> shift) & 0xFF;
                out |= ((c * a + u * (255 - a) + 127) / 255) << shift;
            }
            StorePel(row, f, sx, PelFromRgb(f, out));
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
    const int64_t tx0 = int64_t(p[0].x) + t.dx, ty0 = int64_t(p[0].y) + t.dy;
    const int64_t tx1 = int64_t(p[1].x) + t.dx, ty1 = int64_t(p[1].y) + t.dy;
    if (!t.surface || tx0 >= tx1 || ty0 >= ty1) return GPI_OK;
    if (!source) {  // a fill, drawn as a box
        Prim box;
        const uint32_t pel = lRop == ROP_ONE ? PelFromRgb(t.surface->Format(), 0xFFFFFF) : 0;
        if (MakeBox(ClippedRect(t.clip, tx0, ty0, tx1, ty1), pel, box)) Emit(t, box);
        return GPI_OK;
    }
    const Target s = TargetOf(*source);
    if (!s.surface) return GPI_OK;
    const int64_t sx0 = int64_t(p[2].x) + s.dx, sy0 = int64_t(p[2].y) + s.dy;
    const int64_t sx1 = lCount == 4 ? int64_t(p[3].x) + s.dx : sx0 + (tx1 - tx0);
    const int64_t sy1 = lCount == 4 ? int64_t(p[3].y) + s.dy : sy0 + (ty1 - ty0);
    if (sx0 >= sx1 || sy0 >= sy1) return GPI_OK;
    const bool oneToOne = sx1 - sx0 == tx1 - tx0 && sy1 - sy0 == ty1 - ty0;
    if (oneToOne && lRop == ROP_SRCCOPY &&
        EmitCopy(t, s, CopiedPels(t.clip, tx0, ty0, s.clip, sx0, sy0, tx1 - tx0, ty1 - ty0), sx0 - tx0, sy0 - ty0))
        return GPI_OK;
    if (!oneToOne && sx1 - sx0 == tx1 - tx0 && sy1 - sy0 == 1 && lRop == ROP_SRCCOPY &&
        RowCopied(t, s, tx0, ty0, tx1, ty1, sx0, sy0))
        return GPI_OK;
    const bool self = s.bitmap ? s.bitmap == t.bitmap : s.surface == t.surface;
    const pm::Surface& read = ReadFrom(s);
    pm::Surface& to = WriteTo(t);
    const pm::Surface& from = self ? to : read;  // writing may have given the target a surface of its own
    if (oneToOne)
        Copy(to, t.clip, tx0, ty0, from, s.clip, sx0, sy0, tx1 - tx0, ty1 - ty0, lRop);
    else
        Stretch(to, t.clip, tx0, ty0, tx1, ty1, from, s.clip, sx0, sy0, sx1, sy1, lRop);
    return GPI_OK;
}
