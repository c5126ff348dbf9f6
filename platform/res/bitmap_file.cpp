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

uint16_t U16(std::span<const BYTE> d, size_t at) { return uint16_t(d[at] | (d[at + 1] << 8)); }
uint32_t U32(std::span<const BYTE> d, size_t at) { return U16(d, at) | (uint32_t(U16(d, at + 2)) << 16); }

template <typename... Args>
void Fail(std::string* error, const char* format, Args... args) {
    if (!error) return;
    char text[160];
    std::snprintf(text, sizeof text, format, args...);
    *error = text;
}

size_t TableBytes(int bitCount) { return bitCount <= 8 ? size_t(3) << bitCount : 0; }

// The file header and info header at `at`, every field checked.
std::optional<Header> ReadHeader(std::span<const BYTE> d, size_t at, uint16_t type, std::string* error) {
    if (d.size() < at || d.size() - at < kHeadersSize) {
        Fail(error, "bitmap: truncated header at offset %zu", at);
        return std::nullopt;
    }
    Header h{U16(d, at), U32(d, at + 2), int16_t(U16(d, at + 6)), int16_t(U16(d, at + 8)), U32(d, at + 10),
             0, 0, 0, 0};
    uint32_t cbFix = U32(d, at + 14);
    h.cx = U16(d, at + 18);
    h.cy = U16(d, at + 20);
    h.cPlanes = U16(d, at + 22);
    h.cBitCount = U16(d, at + 24);
    if (h.type != type) {
        Fail(error, "bitmap: type 0x%04X at offset %zu, expected 0x%04X", h.type, at, type);
    } else if (cbFix != 12) {
        Fail(error, "bitmap: info header of %u bytes, only 12 is supported", cbFix);
    } else if (h.cbSize < kHeadersSize || h.cbSize > d.size()) {
        Fail(error, "bitmap: size field %u does not fit the %zu bytes of data", h.cbSize, d.size());
    } else if (h.cx == 0 || h.cy == 0) {
        Fail(error, "bitmap: empty size %u x %u", h.cx, h.cy);
    } else if (h.cPlanes != 1) {
        Fail(error, "bitmap: %u planes, expected 1", h.cPlanes);
    } else if (h.cBitCount != 1 && h.cBitCount != 4 && h.cBitCount != 8 && h.cBitCount != 24) {
        Fail(error, "bitmap: %u bits per pel, expected 1, 4, 8 or 24", h.cBitCount);
    } else {
        return h;
    }
    return std::nullopt;
}

// The colour table right after the headers at `at`.
std::optional<std::vector<uint32_t>> ReadTable(std::span<const BYTE> d, size_t at, const Header& h,
                                               std::string* error) {
    size_t start = at + kHeadersSize, bytes = TableBytes(h.cBitCount);
    if (d.size() - start < bytes) {
        Fail(error, "bitmap: colour table of %zu bytes cut off", bytes);
        return std::nullopt;
    }
    std::vector<uint32_t> table(bytes / 3);
    for (size_t i = 0; i < table.size(); ++i) {
        const BYTE* e = &d[start + 3 * i];
        table[i] = (uint32_t(e[2]) << 16) | (uint32_t(e[1]) << 8) | e[0];
    }
    return table;
}

// The pels at offBits; `headersEnd` is where the headers and tables stop.
std::optional<DecodedBitmap> ReadImage(std::span<const BYTE> d, const Header& h, std::vector<uint32_t> table,
                                       size_t headersEnd, std::string* error) {
    const uint64_t stride = (uint64_t(h.cx) * h.cBitCount + 31) / 32 * 4;
    const uint64_t bytes = stride * h.cy;
    if (h.offBits < headersEnd || h.offBits > d.size() || d.size() - h.offBits < bytes) {
        Fail(error, "bitmap: %u x %u pels at offset %u do not fit the %zu bytes of data", h.cx, h.cy, h.offBits,
             d.size());
        return std::nullopt;
    }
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
            const unsigned index = (row[bit / 8] >> (8 - b.bitCount - bit % 8)) & mask;
            b.indices[i] = uint8_t(index);
            b.pels[i] = b.palette[index];
        }
    }
    return b;
}

}  // namespace

std::optional<DecodedBitmap> DecodeBitmap(std::span<const BYTE> data, std::string* error) {
    auto h = ReadHeader(data, 0, BFT_BMAP, error);
    if (!h) return std::nullopt;
    auto table = ReadTable(data, 0, *h, error);
    if (!table) return std::nullopt;
    return ReadImage(data, *h, std::move(*table), kHeadersSize + TableBytes(h->cBitCount), error);
}

std::optional<DecodedIcon> DecodeColorIcon(std::span<const BYTE> data, std::string* error) {
    auto maskHeader = ReadHeader(data, 0, BFT_COLORICON, error);
    if (!maskHeader) return std::nullopt;
    if (maskHeader->cBitCount != 1) {
        Fail(error, "icon: mask of %u bits per pel, expected 1", maskHeader->cBitCount);
        return std::nullopt;
    }
    auto maskTable = ReadTable(data, 0, *maskHeader, error);
    if (!maskTable) return std::nullopt;
    const size_t colourAt = kHeadersSize + TableBytes(1);
    auto colourHeader = ReadHeader(data, colourAt, BFT_COLORICON, error);
    if (!colourHeader) return std::nullopt;
    if (colourHeader->cx != maskHeader->cx || 2u * colourHeader->cy != maskHeader->cy) {
        Fail(error, "icon: masks of %u x %u do not match an image of %u x %u", maskHeader->cx, maskHeader->cy,
             colourHeader->cx, colourHeader->cy);
        return std::nullopt;
    }
    auto colourTable = ReadTable(data, colourAt, *colourHeader, error);
    if (!colourTable) return std::nullopt;
    const size_t headersEnd = colourAt + kHeadersSize + TableBytes(colourHeader->cBitCount);
    auto masks = ReadImage(data, *maskHeader, std::move(*maskTable), headersEnd, error);
    if (!masks) return std::nullopt;
    auto colour = ReadImage(data, *colourHeader, std::move(*colourTable), headersEnd, error);
    if (!colour) return std::nullopt;
    return DecodedIcon{std::move(*masks), std::move(*colour), maskHeader->xHotspot, maskHeader->yHotspot};
}

}  // namespace pm::res
