/*
 * Makes a new bitmap from a resource, scaled to fit a box. The loaded bitmap's surface is averaged
 * into a 24-bit buffer, from which the result is created; the loaded bitmap is deleted on success
 * and failure alike.
 */
#include "win/controls/bitmap_fit.h"

#include <algorithm>
#include <vector>

#include "gpi/target.h"

namespace pm::win {

HBITMAP FitBitmap(HPS hps, HMODULE hmod, ULONG id, LONG cx, LONG cy) {
    if (cx <= 0 || cy <= 0) return NULLHANDLE;
    HBITMAP natural = GpiLoadBitmap(hps, hmod, id, 0, 0);
    const auto src = natural ? pm::gpi::BitmapSurface(natural) : nullptr;
    if (!src || src->Width() <= 0 || src->Height() <= 0) {
        if (natural) GpiDeleteBitmap(natural);
        return NULLHANDLE;
    }
    const int64_t sw = src->Width(), sh = src->Height();
    // Largest size of the same shape inside cx x cy.
    int64_t w = cx, h = cx * sh / sw;
    // Full width is tried first, and the height decides when that is too tall. Into 32 x 32, a 40
    // x 20 source gives 32 x 16; a 20 x 40 one gives h = 64, so it becomes 16 x 32.
    if (h > cy) {
        h = cy;
        w = std::max<int64_t>(1, cy * sw / sh);
    }
    h = std::max<int64_t>(1, h);

    // Each target pel averages the source pels its area covers (bottom-up rows
    // of 24-bit BGR, padded to 4 bytes, as the bitmap call takes them).
    const size_t stride = (size_t(w) * 3 + 3) & ~size_t(3);
    std::vector<BYTE> bits(stride * size_t(h));
    for (int64_t ty = 0; ty < h; ++ty) {
        // The range holds at least one row even when enlarging, so n is never 0. From 3 rows to 2,
        // target row 0 reads row 0 and target row 1 reads rows 1 and 2.
        int64_t y0 = ty * sh / h, y1 = std::max(y0 + 1, (ty + 1) * sh / h);
        for (int64_t tx = 0; tx < w; ++tx) {
            int64_t x0 = tx * sw / w, x1 = std::max(x0 + 1, (tx + 1) * sw / w);
            uint64_t r = 0, g = 0, b = 0, n = 0;
            for (int64_t y = y0; y < y1; ++y)
                for (int64_t x = x0; x < x1; ++x) {
                    uint32_t rgb = RgbFromPel(src->Format(), src->PelAt(int32_t(x), int32_t(y)));
                    r += rgb >> 16 & 0xFF;
                    g += rgb >> 8 & 0xFF;
                    b += rgb & 0xFF;
                    ++n;
                }
            BYTE* p = bits.data() + size_t(ty) * stride + size_t(tx) * 3;
            // Adding n / 2 rounds to the nearest value: a sum of 5 over 2 pels gives 3.
            p[0] = BYTE((b + n / 2) / n);
            p[1] = BYTE((g + n / 2) / n);
            p[2] = BYTE((r + n / 2) / n);
        }
    }
    GpiDeleteBitmap(natural);

    BITMAPINFOHEADER2 header{};
    header.cbFix = sizeof header;
    header.cx = ULONG(w);
    header.cy = ULONG(h);
    header.cPlanes = 1;
    LONG formats[2] = {1, 24};  // planes, bits per pel: the space's own format first
    GpiQueryDeviceBitmapFormats(hps, 2, formats);
    header.cBitCount = USHORT(formats[1]);
    BITMAPINFO2 info{};
    info.cbFix = sizeof header;
    info.cx = ULONG(w);
    info.cy = ULONG(h);
    info.cPlanes = 1;
    info.cBitCount = 24;
    HBITMAP fitted = GpiCreateBitmap(hps, &header, CBM_INIT, bits.data(), &info);
    // Callers have a single failure value to test for.
    return fitted == HBM_ERROR ? NULLHANDLE : fitted;
}

}  // namespace pm::win
