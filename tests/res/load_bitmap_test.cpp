// GpiLoadBitmap over a stand-in for the two graphics calls it makes, so what
// it hands to GpiCreateBitmap can be checked.
#include <gtest/gtest.h>

#include <vector>

#include "base/last_error.h"
#include "pm.h"
#include "pmres.h"
#include "res/bitmap_file.h"
#include "resources/kaldovir.h"

namespace {

constexpr HPS kSpace = 0x22010001;
constexpr HBITMAP kBitmap = 0x23010001;

// Holds the arguments of the latest GpiCreateBitmap call. Nothing resets it between tests, so a
// test must first assert that its load returned kBitmap, or it may read an earlier call's data.
struct Created {
    BITMAPINFOHEADER2 target{};
    BITMAPINFO2 source{};
    ULONG options = 0;
    std::vector<BYTE> rows;
} created;

}  // namespace

// Accepts kSpace alone, which lets a test provoke a failure with another handle. Both array
// elements are written, hence the demand for a count of at least 2.
BOOL GpiQueryDeviceBitmapFormats(HPS hps, LONG count, PLONG formats) {
    if (hps != kSpace || count < 2) {
        pm::SetLastError(PMERR_INVALID_HPS);
        return FALSE;
    }
    formats[0] = 1;
    formats[1] = 32;
    return TRUE;
}

HBITMAP GpiCreateBitmap(HPS hps, PBITMAPINFOHEADER2 target, ULONG options, PBYTE init, PBITMAPINFO2 source) {
    created.target = *target;
    created.source = *source;
    created.options = options;
    const size_t stride = (size_t(source->cx) * 3 + 3) / 4 * 4;
    // Copies the rows so that tests can read them after the load has returned, whatever happens to
    // the caller's buffer. The stride assumes 24-bit pels: 33 columns take 99 bytes, padded to
    // 100.
    created.rows.assign(init, init + stride * source->cy);
    return kBitmap;
}

namespace {

// Must use the same stride as the copy above. Bytes lie blue, green, red and are joined as
// 0xRRGGBB to match At of the decoded bitmap.
uint32_t RowPel(LONG x, LONG y) {
    const size_t stride = (size_t(created.source.cx) * 3 + 3) / 4 * 4;
    const BYTE* p = &created.rows[stride * y + 3 * x];
    return uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
}

TEST(LoadBitmap, OwnSizeGoesOverAs24BitRowsForTheDeviceFormat) {
    auto sun = pm::res::DecodeBitmap(pm::res::FindBinary(NULLHANDLE, RT_BITMAP, IDBMP_SUN)->data);
    ASSERT_TRUE(sun);
    ASSERT_EQ(GpiLoadBitmap(kSpace, NULLHANDLE, IDBMP_SUN, 0, 0), kBitmap);
    EXPECT_EQ(created.options, ULONG(CBM_INIT));
    EXPECT_EQ(created.target.cx, 64u);
    EXPECT_EQ(created.target.cy, 48u);
    // The target takes the 32 bits reported by the device query, while the rows handed over stay
    // at 24.
    EXPECT_EQ(created.target.cBitCount, 32);
    EXPECT_EQ(created.source.cBitCount, 24);
    for (LONG y = 0; y < 48; ++y)
        for (LONG x = 0; x < 64; ++x) ASSERT_EQ(RowPel(x, y), sun->At(x, y)) << x << "," << y;
}

TEST(LoadBitmap, ScalesToTheAskedSizeByNearestPel) {
    auto sun = pm::res::DecodeBitmap(pm::res::FindBinary(NULLHANDLE, RT_BITMAP, IDBMP_SUN)->data);
    ASSERT_EQ(GpiLoadBitmap(kSpace, NULLHANDLE, IDBMP_SUN, 33, 25), kBitmap);  // 33 x 3 bytes needs padding
    EXPECT_EQ(created.target.cx, 33u);
    EXPECT_EQ(created.target.cy, 25u);
    EXPECT_EQ(RowPel(0, 0), sun->At(0, 0));
    // Source positions round down: 32 * 64 / 33 = 62 and 24 * 48 / 25 = 46, so the last target pel
    // doesn't come from the source's last column or row.
    EXPECT_EQ(RowPel(32, 24), sun->At(32 * 64 / 33, 24 * 48 / 25));
    EXPECT_EQ(RowPel(16, 12), sun->At(16 * 64 / 33, 12 * 48 / 25));
    ASSERT_EQ(GpiLoadBitmap(kSpace, NULLHANDLE, IDBMP_SUN, 128, 0), kBitmap);  // 0 keeps that side
    EXPECT_EQ(created.target.cy, 48u);
    // Doubling the width uses each source column twice: 127 * 64 / 128 = 63, while row 47 stays as
    // it is.
    EXPECT_EQ(RowPel(127, 47), sun->At(63, 47));
}

TEST(LoadBitmap, MissingDamagedOrBadRequestsGiveNoBitmap) {
    // Has the right signature but ends after 6 bytes, far short of the 26 bytes of headers, so it
    // is found as a resource and then fails to decode.
    static const BYTE kDamaged[] = {'B', 'M', 26, 0, 0, 0};
    static const pm::res::BinaryResource kBinaries[] = {{RT_BITMAP, 1, kDamaged}};
    static const pm::res::ModuleResources kSet = {{}, {}, kBinaries};
    const HMODULE module = 0x5151;
    pm::res::RegisterModule(module, &kSet);
    // The second case shows that a registered module without the bitmap doesn't fall back to the
    // NULLHANDLE resources. In the fifth, 60000 rows of 180000 bytes come to 10.8 billion, more
    // than 32 bits can count.
    const struct {
        HPS hps;
        HMODULE module;
        ULONG id;
        LONG cx, cy;
        USHORT error;
    } cases[] = {
        {kSpace, NULLHANDLE, 4001, 0, 0, PMERR_RESOURCE_NOT_FOUND},
        {kSpace, module, IDBMP_SUN, 0, 0, PMERR_RESOURCE_NOT_FOUND},
        {kSpace, module, 1, 0, 0, PMERR_INV_INFO_TABLE},
        {kSpace, NULLHANDLE, IDBMP_SUN, -1, 10, PMERR_INV_BITMAP_DIMENSION},
        {kSpace, NULLHANDLE, IDBMP_SUN, 60000, 60000, PMERR_INV_BITMAP_DIMENSION},
        {0x22010002, NULLHANDLE, IDBMP_SUN, 0, 0, PMERR_INVALID_HPS},
    };
    for (const auto& c : cases) {
        // Takes whatever error an earlier call left, so that the code checked below belongs to
        // this load.
        pm::TakeLastError();
        EXPECT_EQ(GpiLoadBitmap(c.hps, c.module, c.id, c.cx, c.cy), NULLHANDLE) << c.id;
        EXPECT_EQ(ERRORIDERROR(pm::TakeLastError()), c.error) << c.id << " " << c.cx;
    }
    // The loop uses EXPECT, not ASSERT, so a failing case still reaches this line.
    pm::res::RegisterModule(module, nullptr);
}

}  // namespace
