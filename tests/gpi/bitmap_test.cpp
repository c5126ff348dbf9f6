/*
 * Checks how bitmaps are created, filled, queried and selected, through the Gpi calls and, where
 * stored pels matter, through the surface behind the handle. Headers come from Header() and are
 * spoiled one way or another to provoke refusals. Pel data goes in and comes out as rows from the
 * bottom up, blue byte first, padded to 4 bytes. Bitmaps made by a successful create are deleted
 * by the test that made them, while those of a Canvas stay with it.
 */
#include <vector>

#include "gpi_fixture.h"

using namespace gpi_test;

namespace {

// Fields not set here stay zero. The default cbFix of 64 is the full header; 16 is the short form,
// which ends after cBitCount.
BITMAPINFOHEADER2 Header(ULONG cx, ULONG cy, USHORT bits, ULONG cbFix = 64) {
    BITMAPINFOHEADER2 h{};
    h.cbFix = cbFix;
    h.cx = cx;
    h.cy = cy;
    h.cPlanes = 1;
    h.cBitCount = bits;
    return h;
}

}  // namespace

TEST(Bitmap, HeadersThatAreRefused) {
    Canvas c(2, 2);
    struct Case {
        BITMAPINFOHEADER2 h;
        USHORT error;
    };
    BITMAPINFOHEADER2 planes = Header(4, 4, 24);
    planes.cPlanes = 3;
    // The sizes sit around the limits: a side of 32767 passes the dimension check and fails only
    // on total size, while 32770 fails on the side itself. Likewise cbFix 12 is below the short
    // header and 65 is above the full one.
    const Case cases[] = {
        {Header(0, 4, 24), PMERR_INV_BITMAP_DIMENSION},
        {Header(4, 0, 24), PMERR_INV_BITMAP_DIMENSION},
        {Header(0xFFFFFFFF, 0xFFFFFFFF, 32), PMERR_INV_BITMAP_DIMENSION},
        {Header(32767, 32767, 32), PMERR_BITMAP_TOO_LARGE},  // 4 GiB: over the cap, a side that is not
        {Header(32770, 2, 24), PMERR_INV_BITMAP_DIMENSION},
        {Header(40000, 2, 24), PMERR_INV_BITMAP_DIMENSION},
        {Header(4, 4, 8), PMERR_INV_BITMAP_FORMAT},
        {Header(4, 4, 1), PMERR_INV_BITMAP_FORMAT},
        {planes, PMERR_INV_BITMAP_FORMAT},
        {Header(4, 4, 24, 12), PMERR_INV_INFO_TABLE},
        {Header(4, 4, 24, 65), PMERR_INV_INFO_TABLE},
    };
    // Taken by value because the call wants a pointer to a header that is not const.
    for (Case k : cases) {
        pm::TakeLastError();
        EXPECT_EQ(GpiCreateBitmap(c.hps, &k.h, 0, nullptr, nullptr), HBM_ERROR) << k.h.cx << "x" << k.h.cy;
        EXPECT_EQ(ERRORIDERROR(pm::TakeLastError()), k.error) << k.h.cx << "x" << k.h.cy;
    }
    EXPECT_EQ(GpiCreateBitmap(c.hps, nullptr, 0, nullptr, nullptr), HBM_ERROR);
    BITMAPINFOHEADER2 ok = Header(4, 4, 24);
    // CBM_INIT promises initial data, so null data and info must fail. The next call passes a
    // bitmap handle where a presentation space belongs.
    EXPECT_EQ(GpiCreateBitmap(c.hps, &ok, CBM_INIT, nullptr, nullptr), HBM_ERROR);
    EXPECT_EQ(GpiCreateBitmap(HPS(c.hbm), &ok, 0, nullptr, nullptr), HBM_ERROR);
}

TEST(Bitmap, ShortHeaderAndInfoQuery) {
    Canvas c(2, 2);
    BITMAPINFOHEADER2 h = Header(7, 5, 16, 16);
    HBITMAP hbm = GpiCreateBitmap(c.hps, &h, 0, nullptr, nullptr);
    ASSERT_NE(hbm, HBM_ERROR);
    BITMAPINFOHEADER2 q{};
    // 16 bytes hold cbFix, cx, cy, cPlanes and cBitCount, so ulCompression is the first field
    // outside and shows whether the query writes too far.
    q.cbFix = 16;
    q.ulCompression = 77;  // beyond cbFix: left alone
    ASSERT_TRUE(GpiQueryBitmapInfoHeader(hbm, &q));
    EXPECT_EQ(q.cx, 7u);
    EXPECT_EQ(q.cy, 5u);
    EXPECT_EQ(q.cBitCount, 16);
    EXPECT_EQ(q.ulCompression, 77u);
    EXPECT_EQ(pm::gpi::BitmapSurface(hbm)->Format(), pm::PixelFormat::Rgb565);
    EXPECT_TRUE(GpiDeleteBitmap(hbm));
}

// Initial data: rows bottom-up, each padded to 4 bytes.
TEST(Bitmap, InitialDataIn24And8Bits) {
    Canvas c(2, 2);
    const std::vector<BYTE> rows24 = {
        0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0, 0, 0,  // bottom row, 3 pels + pad
        0xFF, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0xFF, 0, 0, 0,
    };
    BITMAPINFO2 info{};
    info.cbFix = 16;
    info.cx = 3;
    info.cy = 2;
    info.cPlanes = 1;
    info.cBitCount = 24;
    for (USHORT bits : {USHORT(16), USHORT(32)}) {
        BITMAPINFOHEADER2 h = Header(3, 2, bits);
        HBITMAP hbm = GpiCreateBitmap(c.hps, &h, CBM_INIT, const_cast<BYTE*>(rows24.data()), &info);
        ASSERT_NE(hbm, HBM_ERROR);
        const auto s = pm::gpi::BitmapSurface(hbm);
        auto at = [&](int x, int y) { return pm::RgbFromPel(s->Format(), s->PelAt(x, y)); };
        // Only 32 bits keep such small values: 5-6-5 drops the low 3, 2 and 3 bits, which turns
        // 0x030201 into 0. The top row uses just 0 and 0xFF, which survive both formats.
        if (bits == 32) {
            EXPECT_EQ(at(0, 0), 0x030201u);
            EXPECT_EQ(at(2, 0), 0x090807u);
        }
        EXPECT_EQ(at(0, 1), 0x0000FFu);
        EXPECT_EQ(at(1, 1), 0x00FF00u);
        EXPECT_EQ(at(2, 1), 0xFF0000u);
        GpiDeleteBitmap(hbm);
    }

    // 8 bits with a colour table of two RGB2 entries after a 16-byte header
    struct {
        BITMAPINFO2 head;
        RGB2 more[1];
    } table{};
    std::memcpy(&table.head, &info, 16);
    table.head.cBitCount = 8;
    // The colour table starts right after cbFix bytes, here at byte 16, and not at the place the
    // full structure gives it. The extra RGB2 in the struct is room for the second entry.
    RGB2* entries = reinterpret_cast<RGB2*>(reinterpret_cast<BYTE*>(&table) + 16);
    entries[0] = {0x10, 0x20, 0x30, 0};
    entries[1] = {0xAA, 0xBB, 0xCC, 0};
    // Three indices and one pad byte a row. The bottom row 1, 0, 1 starts with entry 1, whose
    // bytes AA BB CC are blue, green, red, hence 0xCCBBAA at (0, 0).
    const std::vector<BYTE> rows8 = {1, 0, 1, 0, 0, 1, 0, 0};
    BITMAPINFOHEADER2 h = Header(3, 2, 24);
    HBITMAP hbm = GpiCreateBitmap(c.hps, &h, CBM_INIT, const_cast<BYTE*>(rows8.data()), &table.head);
    ASSERT_NE(hbm, HBM_ERROR);
    const auto s = pm::gpi::BitmapSurface(hbm);
    EXPECT_EQ(s->PelAt(0, 0), 0xCCBBAAu);
    EXPECT_EQ(s->PelAt(1, 0), 0x302010u);
    EXPECT_EQ(s->PelAt(1, 1), 0xCCBBAAu);
    GpiDeleteBitmap(hbm);

    // 4-bit initial data is refused, though the target header is the one that just worked.
    info.cBitCount = 4;
    EXPECT_EQ(GpiCreateBitmap(c.hps, &h, CBM_INIT, const_cast<BYTE*>(rows8.data()), &info), HBM_ERROR);
}

TEST(Bitmap, QueryBitsReadsBottomUpRows) {
    Canvas c(3, 4);
    c.Clear(CLR_BLUE);
    GpiSetColor(c.hps, CLR_RED);
    c.Move(0, 2);
    c.Line(2, 2);
    BITMAPINFO2 info{};
    info.cbFix = 16;
    info.cPlanes = 1;
    info.cBitCount = 24;
    // Room for exactly three 12-byte rows: starting at row 1 of 4, the five asked for must be cut
    // to three. The 0xEE fill shows that the pad bytes are written as 0.
    std::vector<BYTE> buf(12 * 3, 0xEE);
    ASSERT_EQ(GpiQueryBitmapBits(c.hps, 1, 5, buf.data(), &info), 3);  // cut at the height
    EXPECT_EQ(info.cx, 3u);
    EXPECT_EQ(info.cy, 4u);
    EXPECT_EQ(std::vector<BYTE>(buf.begin(), buf.begin() + 12),
              (std::vector<BYTE>{0xFF, 0, 0, 0xFF, 0, 0, 0xFF, 0, 0, 0, 0, 0}));  // y 1: blue, padded
    EXPECT_EQ(buf[12], 0);
    EXPECT_EQ(buf[14], 0xFF);  // y 2: red
    info.cBitCount = 32;
    EXPECT_EQ(GpiQueryBitmapBits(c.hps, 0, 1, buf.data(), &info), GPI_ALTERROR);
}

// A bitmap can be selected in one space at a time, and GpiSetBitmap returns the one it replaces.
// So a must let go of its bitmap before b can take it, and b's own is then free to go back. The
// order of the calls leaves both canvases with the bitmaps they began with.
TEST(Bitmap, SelectionMovesBetweenSpaces) {
    Canvas a(4, 4), b(4, 4);
    pm::TakeLastError();
    EXPECT_EQ(GpiSetBitmap(b.hps, a.hbm), HBM_ERROR);  // selected in a
    EXPECT_EQ(ERRORIDERROR(pm::TakeLastError()), PMERR_BITMAP_IS_SELECTED);
    EXPECT_EQ(GpiSetBitmap(a.hps, NULLHANDLE), a.hbm);
    EXPECT_EQ(GpiSetBitmap(b.hps, a.hbm), b.hbm);
    EXPECT_EQ(GpiSetBitmap(b.hps, b.hbm), a.hbm);
    EXPECT_EQ(GpiSetBitmap(a.hps, a.hbm), NULLHANDLE);
}
