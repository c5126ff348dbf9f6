// Decoding of the system's bitmap file format: a 14-byte file header, the
// 12-byte information header (USHORT cx, cy), a colour table of 3-byte
// blue-green-red entries, and bottom-up rows padded to 4 bytes. The colour
// icon form holds two such bitmaps: the 1-bit masks, then the colour image.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "base/result.h"
#include "pm.h"

#define BFT_BMAP 0x4D42       // 'BM'
#define BFT_COLORICON 0x4943  // 'CI'

namespace pm::res {

struct DecodedBitmap {
    int32_t width = 0;
    int32_t height = 0;
    int bitCount = 0;                 // 1, 4, 8 or 24
    std::vector<uint32_t> palette;    // 0xRRGGBB, empty for 24 bits
    std::vector<uint8_t> indices;     // one per pel for palette bitmaps, row 0 at the bottom
    std::vector<uint32_t> pels;       // 0xRRGGBB, row 0 at the bottom

    uint32_t At(int32_t x, int32_t y) const { return pels[size_t(y) * size_t(width) + size_t(x)]; }
};

struct DecodedIcon {
    DecodedBitmap masks;  // 1 bit, twice the icon's height: XOR mask below, AND mask above
    DecodedBitmap colour;
    int32_t xHotspot = 0;
    int32_t yHotspot = 0;
};

// Both refuse damaged data (PMERR_INV_INFO_TABLE, a message saying what is
// wrong where); they never read outside `data`.
Result<DecodedBitmap> DecodeBitmap(std::span<const BYTE> data);
Result<DecodedIcon> DecodeColorIcon(std::span<const BYTE> data);

}  // namespace pm::res
