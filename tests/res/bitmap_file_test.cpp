/*
 * Builds small bitmap files in memory, field by field, and passes them to DecodeBitmap. One test
 * compares every decoded pel and the palette size at four depths; the other breaks a single
 * property of a good file at a time and expects a refusal. MakeBitmap and Entry share one palette
 * formula, so a change to either needs the same change in the other.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "res/bitmap_file.h"

namespace {

using pm::res::DecodeBitmap;
using pm::res::DecodeColorIcon;
using Bytes = std::vector<BYTE>;

// Low byte first, as the file format wants: 0x4D42 is stored as 'B', 'M'. The buffer must already
// reach past at + 1.
void Put16(Bytes& b, size_t at, unsigned v) {
    b[at] = BYTE(v);
    b[at + 1] = BYTE(v >> 8);
}
void Put32(Bytes& b, size_t at, unsigned v) {
    Put16(b, at, v & 0xFFFF);
    Put16(b, at + 2, v >> 16);
}

// A 'BM' file whose pel (x, y) (y from the bottom) has index or colour f(x, y).
Bytes MakeBitmap(unsigned cx, unsigned cy, unsigned bits, const std::function<uint32_t(unsigned, unsigned)>& f) {
    // Palette entries take 3 bytes, and rows are padded to 4: five pels at 24 bits are 15 bytes,
    // so the stride is (120 + 31) / 32 * 4 = 16.
    const size_t table = bits <= 8 ? 3u << bits : 0, stride = (cx * bits + 31) / 32 * 4;
    // The 26 bytes are a 14-byte file header and a 12-byte info header. The zero fill matters,
    // since packed pels are merged in with |= below.
    Bytes b(26 + table + stride * cy);
    Put16(b, 0, 0x4D42);
    Put32(b, 2, 26);
    Put32(b, 10, unsigned(26 + table));
    Put32(b, 14, 12);
    Put16(b, 18, cx);
    Put16(b, 20, cy);
    Put16(b, 22, 1);
    Put16(b, 24, bits);
    for (size_t i = 0; i < table / 3; ++i) {  // entry i is grey i * 3 with a red tag
        b[26 + 3 * i] = BYTE(i * 3);
        b[26 + 3 * i + 1] = BYTE(i * 3);
        b[26 + 3 * i + 2] = BYTE(0x80 | i);
    }
    for (unsigned y = 0; y < cy; ++y)
        for (unsigned x = 0; x < cx; ++x) {
            BYTE* row = &b[26 + table + stride * y];
            const uint32_t v = f(x, y);
            if (bits == 24) {
                row[3 * x] = BYTE(v), row[3 * x + 1] = BYTE(v >> 8), row[3 * x + 2] = BYTE(v >> 16);
            } else {
                const unsigned bit = x * bits;
                // The leftmost pel sits in the highest bits: at 4 bits, x 0 shifts by 4 and x 1 by
                // 0. The value must fit in the depth or it spills into its neighbour.
                row[bit / 8] |= BYTE(v << (8 - bits - bit % 8));
            }
        }
    return b;
}

// The colour MakeBitmap stores for index i, as 0xRRGGBB: index 1 gives 0x810303. Red differs from
// the other channels, so swapped red and blue would show.
uint32_t Entry(unsigned i) { return ((0x80 | i) & 0xFF) << 16 | (i * 3 & 0xFF) << 8 | (i * 3 & 0xFF); }

TEST(BitmapFile, DecodesEveryDepthBottomUpWithPadding) {
    // odd widths so every row needs padding
    for (unsigned bits : {1u, 4u, 8u, 24u}) {
        SCOPED_TRACE(bits);
        const unsigned levels = bits == 24 ? 0 : 1u << bits;
        // At 24 bits x + 7 * y is unique for widths up to 7, and its largest value here, 18, gives
        // 0x122436 with no carry between channels. Lower depths wrap to stay within the palette.
        auto value = [&](unsigned x, unsigned y) { return bits == 24 ? 0x010203u * (x + 7 * y) : (x + 3 * y) % levels; };
        auto bmp = DecodeBitmap(MakeBitmap(5, 3, bits, value));
        ASSERT_TRUE(bmp) << bmp.Error().message;
        EXPECT_EQ(bmp->width, 5);
        EXPECT_EQ(bmp->height, 3);
        EXPECT_EQ(bmp->palette.size(), levels);
        for (unsigned y = 0; y < 3; ++y)
            for (unsigned x = 0; x < 5; ++x)
                EXPECT_EQ(bmp->At(x, y), bits == 24 ? value(x, y) : Entry(value(x, y))) << x << "," << y;
    }
}

TEST(BitmapFile, RefusesDamagedFiles) {
    // 26 header bytes, 768 of palette and two 4-byte rows make 802 bytes with nothing to spare, so
    // losing one byte already cuts the pels.
    const Bytes good = MakeBitmap(4, 2, 8, [](unsigned x, unsigned) { return x; });
    const struct {
        const char* what;
        std::function<void(Bytes&)> damage;
    } cases[] = {
        {"empty", [](Bytes& b) { b.clear(); }},
        {"header cut", [](Bytes& b) { b.resize(20); }},
        {"colour table cut", [](Bytes& b) { b.resize(26 + 100); }},
        {"pels cut", [](Bytes& b) { b.pop_back(); }},
        {"not BM", [](Bytes& b) { Put16(b, 0, 0x4943); }},
        {"cbFix 40", [](Bytes& b) { Put32(b, 14, 40); }},
        {"cbFix 64", [](Bytes& b) { Put32(b, 14, 64); }},
        {"cbSize past the end", [](Bytes& b) { Put32(b, 2, unsigned(b.size() + 1)); }},
        {"offBits outside", [](Bytes& b) { Put32(b, 10, unsigned(b.size())); }},
        {"offBits far outside", [](Bytes& b) { Put32(b, 10, 0xFFFFFFF0u); }},
        {"offBits inside the headers", [](Bytes& b) { Put32(b, 10, 26); }},
        {"huge cx", [](Bytes& b) { Put16(b, 18, 0xFFFF); }},
        {"huge cy", [](Bytes& b) { Put16(b, 20, 0xFFFF); }},
        {"zero cx", [](Bytes& b) { Put16(b, 18, 0); }},
        {"two planes", [](Bytes& b) { Put16(b, 22, 2); }},
        {"16 bits", [](Bytes& b) { Put16(b, 24, 16); }},
        {"32 bits", [](Bytes& b) { Put16(b, 24, 32); }},
        {"0 bits", [](Bytes& b) { Put16(b, 24, 0); }},
    };
    // Shows that the undamaged file decodes, so each refusal below comes from its damage alone.
    ASSERT_TRUE(DecodeBitmap(good));
    for (const auto& c : cases) {
        Bytes b = good;
        c.damage(b);
        auto bmp = DecodeBitmap(b);
        ASSERT_FALSE(bmp) << c.what;
        EXPECT_NE(bmp.Error().message.find("bitmap"), std::string::npos) << c.what << ": " << bmp.Error().message;
        EXPECT_FALSE(DecodeColorIcon(b)) << c.what;  // a BM, damaged or not, is no icon
    }
}

}  // namespace
