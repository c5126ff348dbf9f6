// Bitmaps: creation from a header (and optional initial data in the legacy
// row layout), selection into a memory space, and reading back.
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "base/last_error.h"
#include "gpi/objects.h"
#include "gpi/target.h"
#include "pmgpi.h"

namespace pm::gpi {
namespace {

// Turns caller headers and pixel tables into surfaces and back, checking sizes before any memory
// is touched. NewBitmap validates, allocates and zeroes a surface, ReadInitData may then fill it,
// and GpiCreateBitmap hands the result to the handle table. GpiSetBitmap ties a bitmap to one
// space through the pair ps->bitmap and selectedIn, which must change together and which
// GpiDeleteBitmap consults. Drawing may still be queued in a bitmap, so code that reads pels or
// deselects it calls FlushBitmap first.
constexpr ULONG kMinHeader = 16;  // cbFix .. cBitCount
constexpr ULONG kMaxHeader = sizeof(BITMAPINFOHEADER2);

// Rows of the legacy layout are padded to 4 bytes.
size_t LegacyStride(uint64_t cx, unsigned bits) { return size_t((cx * bits + 31) / 32 * 4); }

Result<void> ReadInitData(Surface& s, const BYTE* data, const BITMAPINFO2* info) {
    if (!info || info->cbFix < kMinHeader || info->cbFix > kMaxHeader || info->cPlanes != 1 ||
        (info->cBitCount != 24 && info->cBitCount != 8))
        return Failure{"initial data: not a 1-plane 8- or 24-bit table", PMERR_INV_INFO_TABLE};
    // The 65535 limit also keeps the later casts to int32_t exact.
    if (info->cx == 0 || info->cy == 0 || info->cx > 0xFFFF || info->cy > 0xFFFF)
        return Failure{"initial data: no width or height, or more than 65535", PMERR_INV_BITMAP_DIMENSION};
    // The colour table follows the header at cbFix; cclrUsed (byte 32 of the
    // header, when cbFix covers it) bounds it, else all 256. Entries are read
    // only when a pel refers to them, so a short table that the pels never
    // index past is read within its bounds.
    ULONG used = 256;
    // The field occupies bytes 32 to 35, so a header must declare at least 36 bytes before it may
    // be read. Zero or a count above 256 falls back to 256, as a BYTE index can reach no further.
    if (info->cbFix >= 36) {
        std::memcpy(&used, reinterpret_cast<const BYTE*>(info) + 32, 4);
        if (used == 0 || used > 256) used = 256;
    }
    const BYTE* entries = reinterpret_cast<const BYTE*>(info) + info->cbFix;  // RGB2: B, G, R, options
    auto paletteRgb = [&](BYTE i) -> uint32_t {
        // An index at or past the table's declared count becomes black instead of reading beyond
        // the entries.
        if (i >= used) return 0;
        const BYTE* e = entries + 4 * size_t(i);
        return (ULONG(e[2]) << 16) | (ULONG(e[1]) << 8) | e[0];
    };
    // The stride comes from the table's width, not the surface's, since it describes the caller's
    // rows. Five 24-bit pels take 15 bytes: (120 + 31) / 32 * 4 gives 16.
    const size_t stride = LegacyStride(info->cx, info->cBitCount);
    // Data larger than the surface is cropped, while smaller data leaves the remainder at the
    // zeros NewBitmap wrote. An 8-pel-wide surface given 5-pel-wide data keeps columns 5 to 7
    // zero.
    const int32_t w = std::min<int32_t>(s.Width(), int32_t(info->cx));
    const int32_t h = std::min<int32_t>(s.Height(), int32_t(info->cy));
    const PixelFormat f = s.Format();
    for (int32_t y = 0; y < h; ++y) {
        const BYTE* in = data + stride * size_t(y);
        uint8_t* out = s.Row(y);
        for (int32_t x = 0; x < w; ++x) {
            const uint32_t rgb = info->cBitCount == 24
                                     ? (ULONG(in[3 * x + 2]) << 16) | (ULONG(in[3 * x + 1]) << 8) | in[3 * x]
                                     : paletteRgb(in[x]);
            StorePel(out, f, x, PelFromRgb(f, rgb));
        }
    }
    return {};
}

// A bitmap as the header asks, cleared or with the initial data.
Result<std::unique_ptr<Bitmap>> NewBitmap(const BITMAPINFOHEADER2* header, ULONG options, const BYTE* data,
                                          const BITMAPINFO2* info) {
    if (!header || header->cbFix < kMinHeader || header->cbFix > kMaxHeader)
        return Failure{"no header, or one of a size not known", PMERR_INV_INFO_TABLE};
    if ((options & ~ULONG(CBM_INIT)) != 0) return Failure{"options other than CBM_INIT", PMERR_INVALID_FLAG};
    const USHORT bits = header->cBitCount;
    if (header->cPlanes != 1 || (bits != 16 && bits != 24 && bits != 32))
        return Failure{"not 1 plane of 16, 24 or 32 bits", PMERR_INV_BITMAP_FORMAT};
    // 24-bit requests share the Xrgb8888 surface with 32-bit ones, so the requested depth has to
    // be kept separately in bitCount for GpiQueryBitmapInfoHeader to report.
    const PixelFormat f = bits == 16 ? PixelFormat::Rgb565 : PixelFormat::Xrgb8888;
    const uint64_t cx = header->cx, cy = header->cy;
    if (cx == 0 || cy == 0 || cx > uint64_t(kMaxSurfaceSide) || cy > uint64_t(kMaxSurfaceSide))
        return Failure{"no width or height, or more than a surface takes", PMERR_INV_BITMAP_DIMENSION};
    // The size is computed with the surface's pel size rather than the requested depth, in 64
    // bits, and only after both sides have been bounded.
    if (cx * uint64_t(BytesPerPel(f)) * cy > MaxBitmapBytes())
        return Failure{"larger than a bitmap may be", PMERR_BITMAP_TOO_LARGE};
    if ((options & CBM_INIT) && !data) return Failure{"CBM_INIT without data", PMERR_INVALID_PARAMETERS};
    auto bm = std::make_unique<Bitmap>();
    *bm->surface = Surface(int32_t(cx), int32_t(cy), f);
    if (!bm->surface->Valid()) return Failure{"out of memory", PMERR_INSUFFICIENT_MEMORY};
    bm->bitCount = bits;
    // defined contents, so nothing of earlier allocations ever shows
    std::memset(bm->surface->Data(), 0, bm->surface->SizeBytes());
    if (options & CBM_INIT) {
        // On failure the unique_ptr releases the half-filled bitmap, so no handle ever refers to
        // it.
        if (auto read = ReadInitData(*bm->surface, data, info); !read) return read.Error();
    }
    return bm;
}

}  // namespace

// Asked of the kernel once: every tile a redraw makes is checked against it.
size_t MaxBitmapBytes() {
    // The cap is half of physical memory, but at most 2 GiB. With 524288 pages of 4096 bytes (2
    // GiB) it is 1 GiB. If sysconf gives no usable answer, the 2 GiB bound alone applies.
    static const size_t bytes = [] {
        const long pages = sysconf(_SC_PHYS_PAGES), page = sysconf(_SC_PAGESIZE);
        const size_t half = pages > 0 && page > 0 ? size_t(pages) * size_t(page) / 2 : SIZE_MAX;
        return std::min<size_t>(size_t(1) << 31, half);
    }();
    return bytes;
}

// The returned pointer shares ownership of the surface. While a caller holds it, a later write
// through Own sees a use count above one and moves the bitmap to a clone, so the caller's pels
// stay as they were.
std::shared_ptr<const Surface> BitmapSurface(HBITMAP hbm) {
    auto bm = Bitmaps().Get(hbm);
    if (!bm) return nullptr;
    FlushBitmap(*bm);
    return bm->surface;
}

}  // namespace pm::gpi

using namespace pm::gpi;
using pm::SetLastError;

HBITMAP GpiCreateBitmap(HPS hps, PBITMAPINFOHEADER2 pbmpNew, ULONG flOptions, PBYTE pbInitData,
                        PBITMAPINFO2 pbmiInfoTable) {
    if (!FindPs(hps)) return HBM_ERROR;
    auto bm = NewBitmap(pbmpNew, flOptions, pbInitData, pbmiInfoTable);
    if (!bm) {
        SetLastError(bm.Error());
        return HBM_ERROR;
    }
    HBITMAP hbm = Bitmaps().Add(std::move(*bm));
    if (!hbm) {
        SetLastError(PMERR_INSUFFICIENT_MEMORY);
        return HBM_ERROR;
    }
    return hbm;
}

BOOL GpiDeleteBitmap(HBITMAP hbm) {
    auto bm = FindBitmap(hbm);
    if (!bm) return FALSE;
    // A selected bitmap must first be deselected, otherwise the space would be left holding a
    // handle to a removed bitmap.
    if (bm->selectedIn) {
        SetLastError(PMERR_BITMAP_IS_SELECTED);
        return FALSE;
    }
    Bitmaps().Remove(hbm);
    return TRUE;
}

// Returns the bitmap selected before, NULLHANDLE for none; null deselects.
HBITMAP GpiSetBitmap(HPS hps, HBITMAP hbm) {
    auto ps = FindPs(hps);
    if (!ps) return HBM_ERROR;
    if (ps->window) {  // a window space draws into its window only
        SetLastError(PMERR_INVALID_HPS);
        return HBM_ERROR;
    }
    std::shared_ptr<Bitmap> next;
    if (hbm) {
        next = FindBitmap(hbm);
        if (!next) return HBM_ERROR;
        // Selecting a bitmap again into the space that already holds it is allowed. Every check
        // comes before the first change, so a refused call leaves the old selection intact.
        if (next->selectedIn && next->selectedIn != hps) {
            SetLastError(PMERR_BITMAP_IS_SELECTED);
            return HBM_ERROR;
        }
    }
    const HBITMAP previous = ps->bitmap;
    if (auto old = Bitmaps().Get(previous)) {
        FlushBitmap(*old);
        // The old mark is cleared before the new one is set. When both are the same bitmap, the
        // reverse order would leave it selected but marked free.
        old->selectedIn = NULLHANDLE;
    }
    ps->bitmap = hbm;
    if (next) {
        next->selectedIn = hps;
        // The space takes on the selected bitmap's pel format, and on deselection returns to that
        // of its device context.
        ps->format = next->surface->Format();
    } else if (const auto dc = Dcs().Get(ps->dc)) {
        ps->format = dc->format;
    }
    return Bitmaps().Get(previous) ? previous : NULLHANDLE;
}

BOOL GpiQueryBitmapInfoHeader(HBITMAP hbm, PBITMAPINFOHEADER2 pbmpData) {
    const auto bm = FindBitmap(hbm);
    if (!bm) return FALSE;
    if (!pbmpData || pbmpData->cbFix < kMinHeader || pbmpData->cbFix > kMaxHeader) {
        SetLastError(PMERR_INV_INFO_TABLE);
        return FALSE;
    }
    BITMAPINFOHEADER2 full{};
    // The copy below overwrites the caller's cbFix too, so its own value is carried through.
    full.cbFix = pbmpData->cbFix;
    full.cx = ULONG(bm->surface->Width());
    full.cy = ULONG(bm->surface->Height());
    full.cPlanes = 1;
    full.cBitCount = bm->bitCount;
    std::memcpy(pbmpData, &full, pbmpData->cbFix);  // only as much as the caller declared
    return TRUE;
}

LONG GpiQueryBitmapBits(HPS hps, LONG lScanStart, LONG lScans, PBYTE pbBuffer, PBITMAPINFO2 pbmiInfoTable) {
    auto ps = FindPs(hps);
    if (!ps) return GPI_ALTERROR;
    auto bm = Bitmaps().Get(ps->bitmap);
    if (!bm) {
        SetLastError(PMERR_INVALID_HBITMAP);
        return GPI_ALTERROR;
    }
    if (!pbmiInfoTable || pbmiInfoTable->cbFix < kMinHeader || pbmiInfoTable->cbFix > kMaxHeader ||
        pbmiInfoTable->cBitCount != 24) {
        SetLastError(PMERR_INV_INFO_TABLE);
        return GPI_ALTERROR;
    }
    if (lScanStart < 0 || lScans < 0 || (lScans > 0 && !pbBuffer)) {
        SetLastError(PMERR_INV_LENGTH_OR_COUNT);
        return GPI_ALTERROR;
    }
    FlushBitmap(*bm);
    const pm::Surface& s = *bm->surface;
    pbmiInfoTable->cx = ULONG(s.Width());
    pbmiInfoTable->cy = ULONG(s.Height());
    pbmiInfoTable->cPlanes = 1;
    // The sum is taken in 64 bits so that a huge lScans cannot overflow. At height 100, start 90
    // with 20 scans ends at 100 and returns 10; start 120 copies nothing and returns 0.
    const LONG end = LONG(std::min<int64_t>(int64_t(lScanStart) + lScans, s.Height()));
    const size_t stride = LegacyStride(uint64_t(s.Width()), 24);
    for (LONG y = lScanStart; y < end; ++y) {
        BYTE* out = pbBuffer + stride * size_t(y - lScanStart);
        for (int32_t x = 0; x < s.Width(); ++x) {
            const uint32_t rgb = pm::RgbFromPel(s.Format(), s.PelAt(x, y));
            // Bytes go out blue, green, red, the order ReadInitData takes in: 0x112233 is stored
            // as 33 22 11.
            out[3 * x] = BYTE(rgb);
            out[3 * x + 1] = BYTE(rgb >> 8);
            out[3 * x + 2] = BYTE(rgb >> 16);
        }
        // Padding is zeroed so the caller's buffer has defined contents throughout: a width of 5
        // fills 15 bytes and clears 1.
        std::memset(out + 3 * size_t(s.Width()), 0, stride - 3 * size_t(s.Width()));
    }
    return std::max<LONG>(0, end - lScanStart);
}
