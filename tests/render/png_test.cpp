/*
 * Paints small surfaces with a colour per position, has WritePng store them in a scratch folder,
 * and reads the files back through libpng's simplified API to compare pel by pel. The expected
 * colours come from the same formula that painted the surface, with the rows reversed because a
 * PNG starts at the top. The failure test uses the same folder and checks that refused writes add
 * no entry and leave existing content alone.
 */
#include "image/png.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Decoded {
    uint32_t width = 0, height = 0;
    std::vector<uint8_t> rgb;  // top row first
    // Relies on rows without padding: x 2 in row 1 of a 3-wide image starts at byte (1 * 3 + 2) *
    // 3 = 15.
    uint32_t At(uint32_t x, uint32_t row) const {
        const uint8_t* p = &rgb[(size_t(row) * width + x) * 3];
        return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
    }
};

// A file that can't be read gives a 0 x 0 result, so callers must assert the size before they use
// At.
Decoded ReadPng(const fs::path& path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    Decoded d;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return d;
    // Has to come before the next line, which replaces the format found in the file with the one
    // wanted for output.
    EXPECT_EQ(image.format & PNG_FORMAT_FLAG_COLOR, PNG_FORMAT_FLAG_COLOR);
    image.format = PNG_FORMAT_RGB;
    // The size follows from the format just set: 3 x 3 pels at 3 bytes each give 27 bytes.
    d.rgb.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, d.rgb.data(), 0, nullptr)) return {};
    d.width = image.width;
    d.height = image.height;
    return d;
}

class PngTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("png_test_" + std::to_string(getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    size_t FilesInDir() const { return size_t(std::distance(fs::directory_iterator(dir), fs::directory_iterator())); }
    fs::path dir;
};

// Each pel gets its own colour from its position, so any flip or shift shows.
uint32_t ColourAt(int x, int y) { return uint32_t(x * 40) << 16 | uint32_t(y * 50) << 8 | uint32_t(x + y); }

pm::Surface Gradient(int w, int h, pm::PixelFormat f) {
    pm::Surface s(w, h, f);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint32_t pel = pm::PelFromRgb(f, ColourAt(x, y));
            // Copies the first bytes of the 32-bit pel, so two for Rgb565; these are its low bytes
            // on a little-endian machine.
            std::memcpy(s.Row(y) + x * pm::BytesPerPel(f), &pel, pm::BytesPerPel(f));
        }
    return s;
}

TEST_F(PngTest, WritesAreaWithHighestRowOnTop) {
    for (pm::PixelFormat f : {pm::PixelFormat::Xrgb8888, pm::PixelFormat::Rgb565}) {
        pm::Surface s = Gradient(5, 4, f);
        RECTL area{1, 1, 4, 4};  // columns 1..3, rows 1..3
        fs::path out = dir / "area.png";
        const pm::Result<void> written = pm::image::WritePng(s, area, out);
        ASSERT_TRUE(written) << written.Error().message;
        Decoded d = ReadPng(out);
        ASSERT_EQ(d.width, 3u);
        ASSERT_EQ(d.height, 3u);
        for (uint32_t row = 0; row < 3; ++row)
            for (uint32_t x = 0; x < 3; ++x) {
                // The round trip through the pel format is needed for Rgb565, which can't hold 8
                // bits per channel. PNG row 0 is surface row 3, and x shifts by the area's left
                // edge of 1.
                uint32_t expected = pm::RgbFromPel(f, pm::PelFromRgb(f, ColourAt(int(x) + 1, 3 - int(row))));
                EXPECT_EQ(d.At(x, row), expected) << "x " << x << " png row " << row;
            }
        // The second format writes over the first one's area.png, so the count stays 1 only if the
        // file is replaced.
        EXPECT_EQ(FilesInDir(), 1u) << "no temporary file stays behind";
    }
}

TEST_F(PngTest, FailuresLeaveNoFileAndExplainInOneLine) {
    pm::Surface s = Gradient(4, 4, pm::PixelFormat::Xrgb8888);
    fs::path kept = dir / "kept.png";
    // The unnamed stream closes at the end of the statement, so "old" is on disk before the first
    // write is tried.
    std::ofstream(kept) << "old";
    fs::create_directory(dir / "sub");

    struct Case {
        const char* what;
        RECTL area;
        fs::path path;
    } cases[] = {
        {"missing folder", {0, 0, 4, 4}, dir / "no" / "such.png"},
        {"area beyond the surface", {0, 0, 5, 4}, kept},
        {"empty area", {2, 2, 2, 4}, kept},
        {"target is a folder", {0, 0, 4, 4}, dir / "sub"},
    };
    for (const Case& c : cases) {
        const pm::Result<void> written = pm::image::WritePng(s, c.area, c.path);
        EXPECT_FALSE(written) << c.what;
        const std::string& error = written.Error().message;
        EXPECT_FALSE(error.empty()) << c.what;
        EXPECT_EQ(error.find('\n'), std::string::npos) << c.what;
        EXPECT_EQ(FilesInDir(), 2u) << c.what << ": only kept.png and sub";
    }
    std::ifstream in(kept);
    std::string content((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(content, "old");
    EXPECT_FALSE(pm::image::WritePng(pm::Surface(), RECTL{0, 0, 1, 1}, dir / "x.png"));
}

}  // namespace
