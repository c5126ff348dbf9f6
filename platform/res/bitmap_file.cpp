/*
 * Turns the bytes of a bitmap or colour icon into pels, checking sizes and offsets before the
 * bytes behind them are read. The steps depend on their order: ReadHeader validates the fields,
 * ReadTable sizes the colour table from them, and ReadImage checks the pel block and expands it
 * through that table. An icon takes the first two steps twice before any pels are read, since both
 * of its header and table pairs must end before either pel block starts. The first failure ends
 * the decode and goes back to the caller.
 */
#include "res/bitmap_file.h"

#include <cstdio>

namespace pm::res {
namespace {

constexpr size_t kFileHeaderSize = 14;
constexpr size_t kHeadersSize = kFileHeaderSize + 12;  // with the 12-byte info header

struct Header {
    uint16_t type;
    uint32_t cbSize;
    int16_t xHotspot, yHotspot;
    uint32_t offBits;
    uint16_t cx, cy, cPlanes, cBitCount;
};

// Little-endian and without a bounds check, so callers check the range first: bytes 34 12 give
// 0x1234.
uint16_t U16(std::span<const BYTE> d, size_t at) { return uint16_t(d[at] | (d[at + 1] << 8)); }
// The upper half is widened before the shift; a uint16_t would be promoted to a signed int, too
// small for values from 0x8000 up.
uint32_t U32(std::span<const BYTE> d, size_t at) { return U16(d, at) | (uint32_t(U16(d, at + 2)) << 16); }

// A damaged file: the message says what is wrong where.
template <typename... Args>
Failure Damaged(const char* format, Args... args) {
    char text[160];
    std::snprintf(text, sizeof text, format, args...);
    return Failure{text, PMERR_INV_INFO_TABLE};
}

// One 3-byte entry per possible index: 6 bytes for 1 bit, 48 for 4, 768 for 8, none for 24.
size_t TableBytes(int bitCount) { return bitCount <= 8 ? size_t(3) << bitCount : 0; }

// The file header and info header at `at`, every field checked.
Result<Header> ReadHeader(std::span<const BYTE> d, size_t at, uint16_t type) {
    // The first test keeps the subtraction from wrapping when `at` lies past the end. Once both
    // pass, the 26 bytes read below are present.
    if (d.size() < at || d.size() - at < kHeadersSize) return Damaged("bitmap: truncated header at offset %zu", at);
    Header h{U16(d, at), U32(d, at + 2), int16_t(U16(d, at + 6)), int16_t(U16(d, at + 8)), U32(d, at + 10),
             0, 0, 0, 0};
    uint32_t cbFix = U32(d, at + 14);
    h.cx = U16(d, at + 18);
    h.cy = U16(d, at + 20);
    h.cPlanes = U16(d, at + 22);
    h.cBitCount = U16(d, at + 24);
    if (h.type != type) return Damaged("bitmap: type 0x%04X at offset %zu, expected 0x%04X", h.type, at, type);
    if (cbFix != 12) return Damaged("bitmap: info header of %u bytes, only 12 is supported", cbFix);
    // A plausibility check only: the later bounds are taken from d.size(), not from cbSize.
    if (h.cbSize < kHeadersSize || h.cbSize > d.size())
        return Damaged("bitmap: size field %u does not fit the %zu bytes of data", h.cbSize, d.size());
    if (h.cx == 0 || h.cy == 0) return Damaged("bitmap: empty size %u x %u", h.cx, h.cy);
    if (h.cPlanes != 1) return Damaged("bitmap: %u planes, expected 1", h.cPlanes);
    if (h.cBitCount != 1 && h.cBitCount != 4 && h.cBitCount != 8 && h.cBitCount != 24)
        return Damaged("bitmap: %u bits per pel, expected 1, 4, 8 or 24", h.cBitCount);
    return h;
}

// The colour table right after the headers at `at`.
Result<std::vector<uint32_t>> ReadTable(std::span<const BYTE> d, size_t at, const Header& h) {
    size_t start = at + kHeadersSize, bytes = TableBytes(h.cBitCount);
    // The subtraction cannot wrap, because ReadHeader has already found kHeadersSize bytes at
    // `at`.
    if (d.size() - start < bytes) return Damaged("bitmap: colour table of %zu bytes cut off", bytes);
    std::vector<uint32_t> table(bytes / 3);
    for (size_t i = 0; i < table.size(); ++i) {
        const BYTE* e = &d[start + 3 * i];
        table[i] = (uint32_t(e[2]) << 16) | (uint32_t(e[1]) << 8) | e[0];
    }
    return table;
}

// The pels at offBits; `headersEnd` is where the headers and tables stop.
Result<DecodedBitmap> ReadImage(std::span<const BYTE> d, const Header& h, std::vector<uint32_t> table,
                                size_t headersEnd) {
    // Rows are padded to 32 bits: 5 pels of 24 bits make 120 bits, hence 16 bytes. The product
    // with cy needs 64 bits, as the largest 24-bit image takes over 12 billion bytes.
    const uint64_t stride = (uint64_t(h.cx) * h.cBitCount + 31) / 32 * 4;
    const uint64_t bytes = stride * h.cy;
    // Has to precede the resizes below, so that a header cannot claim memory for pels the data
    // does not hold.
    if (h.offBits < headersEnd || h.offBits > d.size() || d.size() - h.offBits < bytes)
        return Damaged("bitmap: %u x %u pels at offset %u do not fit the %zu bytes of data", h.cx, h.cy, h.offBits,
                       d.size());
    DecodedBitmap b;
    b.width = h.cx;
    b.height = h.cy;
    b.bitCount = h.cBitCount;
    b.palette = std::move(table);
    const size_t count = size_t(h.cx) * h.cy;
    b.pels.resize(count);
    if (b.bitCount <= 8) b.indices.resize(count);
    const unsigned mask = (1u << (b.bitCount & 15)) - 1;
    for (int32_t y = 0; y < b.height; ++y) {
        const BYTE* row = &d[h.offBits + size_t(stride) * y];
        for (int32_t x = 0; x < b.width; ++x) {
            const size_t i = size_t(y) * b.width + x;
            if (b.bitCount == 24) {
                const BYTE* p = row + 3 * x;
                b.pels[i] = (uint32_t(p[2]) << 16) | (uint32_t(p[1]) << 8) | p[0];
                continue;
            }
            const size_t bit = size_t(x) * b.bitCount;
            // The leftmost pel sits in the highest bits. With 4 bits, x = 2 gives bit 8, so byte 1
            // shifted by 4; x = 3 gives bit 12, the same byte shifted by 0.
            const unsigned index = (row[bit / 8] >> (8 - b.bitCount - bit % 8)) & mask;
            b.indices[i] = uint8_t(index);
            // No range check is needed: the mask keeps index below the 2^bitCount entries
            // ReadTable made.
            b.pels[i] = b.palette[index];
        }
    }
    return b;
}

}  // namespace

Result<DecodedBitmap> DecodeBitmap(std::span<const BYTE> data) {
    auto h = ReadHeader(data, 0, BFT_BMAP);
    if (!h) return h.Error();
    auto table = ReadTable(data, 0, *h);
    if (!table) return table.Error();
    return ReadImage(data, *h, std::move(*table), kHeadersSize + TableBytes(h->cBitCount));
}

Result<DecodedIcon> DecodeColorIcon(std::span<const BYTE> data) {
    auto maskHeader = ReadHeader(data, 0, BFT_COLORICON);
    if (!maskHeader) return maskHeader.Error();
    if (maskHeader->cBitCount != 1) return Damaged("icon: mask of %u bits per pel, expected 1", maskHeader->cBitCount);
    auto maskTable = ReadTable(data, 0, *maskHeader);
    if (!maskTable) return maskTable.Error();
    // The mask is known to be 1-bit here, so the colour header follows at 26 + 6 = 32.
    const size_t colourAt = kHeadersSize + TableBytes(1);
    auto colourHeader = ReadHeader(data, colourAt, BFT_COLORICON);
    if (!colourHeader) return colourHeader.Error();
    // The mask bitmap stacks two masks, so a 32 x 32 image needs masks of 32 x 64.
    if (colourHeader->cx != maskHeader->cx || 2u * colourHeader->cy != maskHeader->cy)
        return Damaged("icon: masks of %u x %u do not match an image of %u x %u", maskHeader->cx, maskHeader->cy,
                       colourHeader->cx, colourHeader->cy);
    auto colourTable = ReadTable(data, colourAt, *colourHeader);
    if (!colourTable) return colourTable.Error();
    const size_t headersEnd = colourAt + kHeadersSize + TableBytes(colourHeader->cBitCount);
    // Both offBits count from the start of the whole data, not from their own header.
    auto masks = ReadImage(data, *maskHeader, std::move(*maskTable), headersEnd);
    if (!masks) return masks.Error();
    auto colour = ReadImage(data, *colourHeader, std::move(*colourTable), headersEnd);
    if (!colour) return colour.Error();
    return DecodedIcon{std::move(*masks), std::move(*colour), maskHeader->xHotspot, maskHeader->yHotspot};
}

}  // namespace pm::res
