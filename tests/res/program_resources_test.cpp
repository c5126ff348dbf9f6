// The program's own resource set, found through the registry as the window
// system finds it.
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

TEST(ProgramResources, ActionBarHasExitThenAbout) {
    const MenuTemplate* menu = FindMenu(NULLHANDLE, ID_MAINWND);
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->items.size(), 2u);
    const USHORT ids[] = {IDM_EXIT, IDM_ABOUT};
    const std::string texts[] = {"~Exit", "~About"};
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(menu->items[i].id, ids[i]);
        EXPECT_EQ(menu->items[i].text, texts[i]);
        EXPECT_EQ(menu->items[i].style, MIS_TEXT);
        EXPECT_EQ(menu->items[i].attr, 0);
        EXPECT_TRUE(menu->items[i].submenu.empty());
    }
}

struct Item {
    PCSZ cls;
    LONG id;
    std::string text;
    ULONG style;
    LONG x, y, cx, cy;
};

void ExpectItems(const DialogTemplate& dlg, const std::vector<Item>& want) {
    ASSERT_EQ(dlg.items.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE("control " + std::to_string(i + 1));
        const DialogItem& got = dlg.items[i];
        EXPECT_EQ(got.cls, want[i].cls);
        EXPECT_EQ(got.id, want[i].id);
        EXPECT_EQ(got.text, want[i].text);
        EXPECT_EQ(got.style, want[i].style);
        EXPECT_EQ((std::vector<LONG>{got.x, got.y, got.cx, got.cy}),
                  (std::vector<LONG>{want[i].x, want[i].y, want[i].cx, want[i].cy}));
    }
}

TEST(ProgramResources, AboutDialog) {
    const DialogTemplate* dlg = FindDialog(NULLHANDLE, IDD_ABOUT);
    ASSERT_NE(dlg, nullptr);
    EXPECT_STREQ(dlg->text, "Kaldovirer -- About");
    EXPECT_EQ(dlg->style, 0x94000080u);
    EXPECT_EQ(dlg->frameFlags, 0u);
    // One line more than the legacy box: the three lines above it 11 units higher, the box 11 units taller.
    EXPECT_EQ((std::vector<LONG>{dlg->x, dlg->y, dlg->cx, dlg->cy}), (std::vector<LONG>{52, 53, 194, 86}));
    ExpectItems(*dlg, {
                          {WC_STATIC, -1, "Version 0.1", 0x80000501, 3, 53, 189, 11},
                          {WC_STATIC, -1, "Kaldovir developers", 0x80000501, 3, 42, 189, 11},
                          {WC_BUTTON, 3000, "OK", 0x80020000, 77, 2, 40, 14},
                          {WC_STATIC, 4000, "#4000", 0x80010004, 20, 6, 18, 15},
                          {WC_STATIC, 4000, "#4000", 0x80010004, 146, 6, 18, 15},
                          {WC_STATIC, -1, "Kaldovir", 0x80010501, 0, 67, 192, 11},
                          {WC_STATIC, -1, "F1: keys and help", 0x80000501, 3, 31, 189, 11},
                      });
}

TEST(ProgramResources, SettingsDialog) {
    const DialogTemplate* dlg = FindDialog(NULLHANDLE, IDD_CONFIG);
    ASSERT_NE(dlg, nullptr);
    EXPECT_STREQ(dlg->text, "Configuration");
    EXPECT_EQ(dlg->style, 0x94000080u);
    EXPECT_EQ(dlg->frameFlags, 3u);
    EXPECT_EQ((std::vector<LONG>{dlg->x, dlg->y, dlg->cx, dlg->cy}), (std::vector<LONG>{14, 19, 194, 152}));
    const ULONG spin = 0x80030112, label = 0x80010401;
    ExpectItems(*dlg, {
                          {WC_BUTTON, 3006, "OK", 0x80020000, 4, 4, 40, 14},
                          {WC_SPINBUTTON, 3200, "", spin, 70, 133, 114, 12},
                          {WC_STATIC, -1, "Background", label, 6, 132, 58, 14},
                          {WC_STATIC, -1, "Pattern", label, 6, 106, 58, 14},
                          {WC_SPINBUTTON, 3201, "", spin, 70, 107, 114, 12},
                          {WC_STATIC, -1, "Line colour", label, 6, 80, 58, 14},
                          {WC_SPINBUTTON, 3202, "", spin, 70, 81, 114, 12},
                          {WC_STATIC, -1, "Resolution", label, 6, 57, 58, 14},
                          {WC_STATIC, 1500, "Text", label, 70, 57, 114, 14},
                          {WC_STATIC, -1, "Pixel depth", label, 6, 43, 58, 14},
                          {WC_STATIC, 1501, "Text", label, 70, 43, 114, 14},
                      });
}

std::vector<USHORT> Words(const BinaryResource* res) {
    std::vector<USHORT> words;
    for (size_t i = 0; i + 1 < res->data.size(); i += 2)
        words.push_back(USHORT(res->data[i] | (res->data[i + 1] << 8)));
    return words;
}

TEST(ProgramResources, HelpTableAndEmptySubtables) {
    const BinaryResource* table = FindBinary(NULLHANDLE, RT_HELPTABLE, IDH_MAIN);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->data.size() % 2, 0u);
    EXPECT_EQ(Words(table), (std::vector<USHORT>{100, 17001, 100, 101, 17002, 101, 102, 17003, 102, 0}));
    for (ULONG id : {17001u, 17002u, 17003u}) {
        const BinaryResource* sub = FindBinary(NULLHANDLE, RT_HELPSUBTABLE, id);
        ASSERT_NE(sub, nullptr) << id;
        EXPECT_EQ(Words(sub), (std::vector<USHORT>{2, 0})) << id;
    }
}

TEST(ProgramResources, DialogIncludeName) {
    const BinaryResource* inc = FindBinary(NULLHANDLE, RT_DLGINCLUDE, ID_DLGINCLUDE);
    ASSERT_NE(inc, nullptr);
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
    EXPECT_EQ(std::set<uint8_t>(bmp->indices.begin(), bmp->indices.end()).size(), 123u);
    // A yellow sun in the middle on a dark background at the corners.
    const uint32_t centre = bmp->At(32, 24), corner = bmp->At(0, 0);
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
        const std::vector<BYTE> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const BinaryResource* res = FindBinary(NULLHANDLE, p.type, p.id);
        ASSERT_NE(res, nullptr);
        EXPECT_EQ(file, std::vector<BYTE>(res->data.begin(), res->data.end())) << p.file;
    }
}

}  // namespace
