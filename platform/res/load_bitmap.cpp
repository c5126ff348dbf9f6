// GpiLoadBitmap: a bitmap resource decoded and handed to GpiCreateBitmap as
// 24-bit rows, so the graphics part converts it to the device format.
#include <string>
#include <vector>

#include "base/last_error.h"
#include "pm.h"
#include "pmres.h"
#include "res/bitmap_file.h"

namespace {

constexpr int64_t kMaxPels = int64_t(1) << 26;  // keeps a scaled copy within a few hundred megabytes

// Bottom-up 24-bit BGR rows padded to 4 bytes, nearest-neighbour scaled.
std::vector<BYTE> Rows24(const pm::res::DecodedBitmap& b, LONG cx, LONG cy) {
    const size_t stride = (size_t(cx) * 3 + 3) / 4 * 4;
    std::vector<BYTE> rows(stride * size_t(cy));
    for (LONG y = 0; y < cy; ++y) {
        const int32_t sy = int32_t(int64_t(y) * b.height / cy);
        BYTE* out = &rows[stride * size_t(y)];
        for (LONG x = 0; x < cx; ++x) {
            const uint32_t rgb = b.At(int32_t(int64_t(x) * b.width / cx), sy);
            out[3 * x] = BYTE(rgb);
            out[3 * x + 1] = BYTE(rgb >> 8);
            out[3 * x + 2] = BYTE(rgb >> 16);
        }
    }
    return rows;
}

}  // namespace

HBITMAP GpiLoadBitmap(HPS hps, HMODULE hmod, ULONG idBitmap, LONG lWidth, LONG lHeight) {
    if (lWidth < 0 || lHeight < 0 || lWidth > 0xFFFF || lHeight > 0xFFFF) {
        pm::SetLastError(PMERR_INV_BITMAP_DIMENSION);
        return NULLHANDLE;
    }
    const pm::res::BinaryResource* res = pm::res::FindBinary(hmod, RT_BITMAP, idBitmap);
    if (!res) {
        pm::SetLastError(PMERR_RESOURCE_NOT_FOUND);
        return NULLHANDLE;
    }
    auto bitmap = pm::res::DecodeBitmap(res->data);
    if (!bitmap) {
        pm::SetLastError(bitmap.Error().code);
        return NULLHANDLE;
    }
    const LONG cx = lWidth ? lWidth : bitmap->width;
    const LONG cy = lHeight ? lHeight : bitmap->height;
    if (int64_t(cx) * cy > kMaxPels) {
        pm::SetLastError(PMERR_INV_BITMAP_DIMENSION);
        return NULLHANDLE;
    }
    std::vector<BYTE> rows = Rows24(*bitmap, cx, cy);

    LONG formats[2];  // planes, bits per pel; fails for a bad space
    if (!GpiQueryDeviceBitmapFormats(hps, 2, formats)) return NULLHANDLE;
    BITMAPINFOHEADER2 target{};
    target.cbFix = 16;
    target.cx = ULONG(cx);
    target.cy = ULONG(cy);
    target.cPlanes = USHORT(formats[0]);
    target.cBitCount = USHORT(formats[1]);
    BITMAPINFO2 source{};
    source.cbFix = 16;
    source.cx = ULONG(cx);
    source.cy = ULONG(cy);
    source.cPlanes = 1;
    source.cBitCount = 24;
    return GpiCreateBitmap(hps, &target, CBM_INIT, rows.data(), &source);
}
