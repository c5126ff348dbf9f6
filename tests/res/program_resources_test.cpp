// The program's own resource set, found through the registry as the window
// system finds it: the help tables whole, the pictures as drawn. How the
// dialogs and the menu work is program_dialogs_test.cpp's.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "pmres.h"
#include "res/bitmap_file.h"
#include "resources/kaldovir.h"

namespace {

using namespace pm::res;

// Reads the data as little-endian 16-bit words: bytes 0x64, 0x00 give 100. Testing i + 1 against
// the size copes with empty data and drops an odd last byte, which is why the help table test
// checks for an even size itself. res must not be null.
std::vector<USHORT> Words(const BinaryResource* res) {
    std::vector<USHORT> words;
    for (size_t i = 0; i + 1 < res->data.size(); i += 2)
        words.push_back(USHORT(res->data[i] | (res->data[i + 1] << 8)));
    return words;
}

// The help table: (window, subtable, panel) triples ended by a window of 0,
// each window the main window or a dialog of the module, each subtable there
// and whole: its item size in words, then items of that size ended by a 0.
TEST(ProgramResources, HelpTableNamesWindowsAndSubtablesThatExist) {
    const BinaryResource* table = FindBinary(NULLHANDLE, RT_HELPTABLE, IDH_MAIN);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->data.size() % 2, 0u);
    const std::vector<USHORT> words = Words(table);
    size_t i = 0;
    for (; i + 2 < words.size() && words[i] != 0; i += 3) {
        SCOPED_TRACE("window " + std::to_string(words[i]));
        EXPECT_TRUE(words[i] == ID_MAINWND || FindDialog(NULLHANDLE, words[i])) << "no such window";
        const BinaryResource* sub = FindBinary(NULLHANDLE, RT_HELPSUBTABLE, words[i + 1]);
        ASSERT_NE(sub, nullptr) << "no subtable " << words[i + 1];
        const std::vector<USHORT> items = Words(sub);
        ASSERT_FALSE(items.empty());
        ASSERT_GE(items[0], 2u) << "items of a window and a panel at least";
        size_t j = 1;
        while (j < items.size() && items[j] != 0) j += items[0];
        EXPECT_EQ(j + 1, items.size()) << "subtable " << words[i + 1] << " not ended by a 0";
    }
    EXPECT_GT(i, 0u) << "no window";
    ASSERT_LT(i, words.size());
    EXPECT_EQ(words[i], 0) << "not ended by a 0";
    EXPECT_EQ(i + 1, words.size());
}

TEST(ProgramResources, DialogIncludeName) {
    const BinaryResource* inc = FindBinary(NULLHANDLE, RT_DLGINCLUDE, ID_DLGINCLUDE);
    ASSERT_NE(inc, nullptr);
    // The string is built from a bare pointer and so ends at the first zero byte; the resource
    // must carry that terminator itself, and anything after it is not compared.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(inc->data.data())), "KALDOVIR");
}

TEST(ProgramResources, SunBitmapIs64By48With123ColoursUsed) {
    const BinaryResource* res = FindBinary(NULLHANDLE, RT_BITMAP, IDBMP_SUN);
    ASSERT_NE(res, nullptr);
    auto bmp = DecodeBitmap(res->data);
    ASSERT_TRUE(bmp) << bmp.Error().message;
    EXPECT_EQ(bmp->width, 64);
    EXPECT_EQ(bmp->height, 48);
    EXPECT_EQ(bmp->bitCount, 8);
    EXPECT_EQ(bmp->palette.size(), 256u);
    // Putting the indices in a set drops repeats: 64 x 48 = 3072 pels use 123 of the 256 palette
    // entries.
    EXPECT_EQ(std::set<uint8_t>(bmp->indices.begin(), bmp->indices.end()).size(), 123u);
    // A yellow sun in the middle on a dark background at the corners.
    const uint32_t centre = bmp->At(32, 24), corner = bmp->At(0, 0);
    // Colours are 0xRRGGBB, so a shift by 16 gives red and one by 8 gives green. High red with
    // high green is yellow.
    EXPECT_GT((centre >> 16) & 0xFF, 0xE0u);
    EXPECT_GT((centre >> 8) & 0xFF, 0xB0u);
    EXPECT_LT((corner >> 16) & 0xFF, 0x60u);
}

TEST(ProgramResources, IconIsAnOpaqueCheckerboard) {
    const BinaryResource* res = FindBinary(NULLHANDLE, RT_POINTER, IDPTR_ICON);
    ASSERT_NE(res, nullptr);
    auto icon = DecodeColorIcon(res->data);
    ASSERT_TRUE(icon) << icon.Error().message;
    EXPECT_EQ(icon->xHotspot, 32);
    EXPECT_EQ(icon->yHotspot, 32);
    EXPECT_EQ(icon->masks.width, 64);
    // The masks are twice as high as the colour bitmap, 128 rows against 64, because the AND and
    // XOR masks lie in one bitmap. Index 0 throughout means no pel lets the background through.
    EXPECT_EQ(icon->masks.height, 128);
    EXPECT_EQ(std::set<uint8_t>(icon->masks.indices.begin(), icon->masks.indices.end()), std::set<uint8_t>{0});
    const DecodedBitmap& c = icon->colour;
    ASSERT_EQ(c.width, 64);
    ASSERT_EQ(c.height, 64);
    EXPECT_EQ(c.bitCount, 8);
    EXPECT_EQ(std::set<uint8_t>(c.indices.begin(), c.indices.end()), (std::set<uint8_t>{0, 255}));
    EXPECT_EQ(c.palette[0], 0x000000u);
    EXPECT_EQ(c.palette[255], 0xFFFFFFu);
    // Row 63 is the top. Cell (col, row) counted from the top left; black
    // cells hold a 7 x 7 block of black, every cell boundary is white.
    for (int row = 0; row < 8; ++row)
        for (int col = 0; col < 8; ++col) {
            int black = 0;
            for (int y = 0; y < 8; ++y)
                for (int x = 0; x < 8; ++x) black += c.At(col * 8 + x, 63 - (row * 8 + y)) == 0;
            // Cells with an odd row + col hold 7 x 7 = 49 black pels, the others none. Column 1 of
            // row 0 is odd and covers x 8 to 15 and y 63 down to 56. Only the number of black pels
            // in a cell is checked, not where they lie in it.
            EXPECT_EQ(black, (row + col) % 2 ? 49 : 0) << "cell " << col << "," << row;
        }
}

// The files next to the tables are what the generator wrote with them.
TEST(ProgramResources, PictureFilesMatchTheBoundData) {
    const struct {
        const char* file;
        ULONG type, id;
    } pictures[] = {{"sun.bmp", RT_BITMAP, IDBMP_SUN}, {"icon.ico", RT_POINTER, IDPTR_ICON}};
    for (const auto& p : pictures) {
        std::ifstream in(std::string(KALDOVIR_RESOURCE_DIR "/") + p.file, std::ios::binary);
        ASSERT_TRUE(in) << p.file;
        // The extra parentheses round the first argument keep this from being parsed as the
        // declaration of a function.
        const std::vector<BYTE> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const BinaryResource* res = FindBinary(NULLHANDLE, p.type, p.id);
        ASSERT_NE(res, nullptr);
        EXPECT_EQ(file, std::vector<BYTE>(res->data.begin(), res->data.end())) << p.file;
    }
}

}  // namespace
