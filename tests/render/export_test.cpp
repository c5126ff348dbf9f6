/*
 * Checks the writing of a test image to a PNG file by its result on disk. On success the file is
 * read back with libpng and one column of pels is compared with the expected grid. On failure the
 * return value, the text on standard error and the state of the folder are checked together. Each
 * test works in a folder made before it and removed after it.
 */
#include "core/render_export.h"

#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <filesystem>
#include <vector>

namespace fs = std::filesystem;

namespace {

class ExportTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process number keeps test programs that run at the same time out of each other's
        // folders.
        dir = fs::temp_directory_path() / ("export_test_" + std::to_string(getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};

// 70 x 50 is outside the width table: the coarse grid has rows every 50/10 = 5
// pels, so the rows of lines tell top from bottom (row 49 is the outline).
TEST_F(ExportTest, WritesScreenAreaTopRowFirst) {
    fs::path out = dir / "coarse.png";
    ASSERT_EQ(RenderImage(out.c_str(), 70, 50, 2, 2, 0), 0);

    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&image, out.c_str()));
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr));
    ASSERT_EQ(image.width, 70u);
    ASSERT_EQ(image.height, 50u);

    for (int y = 0; y < 50; ++y) {
        // Canvas rows count from the bottom, PNG rows from the top: y = 0 starts at byte 49 * 70 *
        // 3 = 10290, y = 49 at byte 0.
        const uint8_t* row = &rgb[size_t(49 - y) * 70 * 3];
        bool line = y % 5 == 0 || y == 49;
        // x = 2 lies between the vertical lines at 0 and 4
        bool black = row[2 * 3] == 0 && row[2 * 3 + 1] == 0 && row[2 * 3 + 2] == 0;
        bool red = row[2 * 3] == 0xFF && row[2 * 3 + 1] == 0 && row[2 * 3 + 2] == 0;
        EXPECT_TRUE(line ? black : red) << "canvas row " << y;
    }
}

TEST_F(ExportTest, FailuresExitTwoWithOneLineAndNoFile) {
    struct Case {
        const char* what;
        fs::path path;
        LONG cx, cy;
    } cases[] = {
        {"missing folder", dir / "no" / "such.png", 16, 16},
        {"zero width", dir / "a.png", 0, 16},
        {"too tall", dir / "b.png", 16, 32768},
        {"no name", "", 16, 16},
    };
    for (const Case& c : cases) {
        testing::internal::CaptureStderr();
        EXPECT_EQ(RenderImage(c.path.c_str(), c.cx, c.cy, 0, 1, 0), 2) << c.what;
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(err.rfind("kaldovir: ", 0), 0u) << c.what << ": " << err;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << c.what << ": " << err;
        // The folder is shared by the cases, so nothing may be left behind, neither a partly
        // written file nor the missing folder "no".
        EXPECT_TRUE(fs::is_empty(dir)) << c.what;
    }
}

}  // namespace
