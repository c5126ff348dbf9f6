// What --render draws: the stored choice unless an option names another, at
// any size up to 32767 pels either way; the image is checked against the
// screen model.
#include <png.h>

#include "cli/binary_fixture.h"
#include "model/test_image.h"

namespace {

// Decodes the written file with libpng and compares it with an image the model computes on its
// own, so the colours are checked and not only the file's form.
class RenderChoice : public BinaryInFolder {
protected:
    // The written image equals the model's, pel for pel.
    void ExpectImage(const char* name, const model::Image& want) {
        // libpng's simplified interface wants the structure zeroed and its version set before the
        // first call.
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        // A failed ASSERT returns from this helper only; the calling test goes on to its next
        // line.
        ASSERT_TRUE(png_image_begin_read_from_file(&image, (dir_ / name).c_str())) << name;
        // Must be set between the two read calls: it asks for 3 bytes a pel whatever the file
        // stores, and the buffer size below is computed from it.
        image.format = PNG_FORMAT_RGB;
        std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
        ASSERT_TRUE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr));
        ASSERT_EQ(LONG(image.width), want.cx);
        ASSERT_EQ(LONG(image.height), want.cy);
        for (LONG y = 0; y < want.cy; ++y)
            for (LONG x = 0; x < want.cx; ++x) {
                // The model counts rows from the bottom, the file from the top. At 160x120, the
                // model's pel 0, 0 is in row 119 of the file, at byte 119 x 160 x 3 = 57120.
                const uint8_t* p = &rgb[(size_t(want.cy - 1 - y) * size_t(want.cx) + size_t(x)) * 3];
                const uint32_t got = uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
                ASSERT_EQ(got, model::ImageRgb(want, x, y)) << name << " at " << x << ", " << y;
            }
    }
};

TEST_F(RenderChoice, StoredChoiceIsDrawnUnlessAnOptionNamesAnother) {
    // Values are four bytes, lowest first, so this stores background 2, line colour 5 and pattern
    // 1.
    const std::string profile =
        "[KALDOVIR]\nBACKGROUND = hex:02 00 00 00\nLINECOLOUR = hex:05 00 00 00\nPATTERN = hex:01 00 00 00\n";
    // where an earlier version kept it, which is said
    WriteFile(dir_ / "kaldovir.ini", profile);
    Result r = Run({"--render", "stored.png", "--size", "160x120"});
    ASSERT_EQ(r.status, 0) << r.err;
    // The model takes width, height, background, pattern and line colour, in that order.
    ExpectImage("stored.png", {160, 120, 2, 1, 5});
    EXPECT_EQ(r.err, "kaldovir: using kaldovir.ini in the current directory, as earlier versions did; without it "
                     "the settings live in " + (Config() / "kaldovir/kaldovir.ini").string() + "\n");
    r = Run({"--render", "lines.png", "--size", "160x120", "--line-colour", "white"});
    ASSERT_EQ(r.status, 0) << r.err;
    // Only the line colour moves, from 5 to 1 for white; the others still come from the profile.
    ExpectImage("lines.png", {160, 120, 2, 1, 1});
    r = Run({"--render", "given.png", "--size", "160x120", "--background", "blue"});
    ASSERT_EQ(r.status, 0) << r.err;
    ExpectImage("given.png", {160, 120, 4, 1, 5});
    r = Run({"--render", "all.png", "--size", "160x120", "--background", "0", "--pattern", "3", "--line-colour", "0"});
    ASSERT_EQ(r.status, 0) << r.err;
    // Zero is a real choice here: an option given as 0 must override the stored value and not
    // count as absent.
    ExpectImage("all.png", {160, 120, 0, 3, 0});
    // The three runs with options would show here if a choice given for one image were saved.
    EXPECT_EQ(ReadAll(dir_ / "kaldovir.ini"), profile) << "an export stores nothing";
}

// One pel inside and one outside the limit in each direction. The other side is 1, so the canvas
// stays small and only the limit on a side can refuse.
TEST_F(RenderChoice, SizesUpTo32767EitherWay) {
    struct Case {
        const char* size;
        int status;
    } cases[] = {{"32767x1", 0}, {"1x32767", 0}, {"32768x1", 2}, {"1x32768", 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        Result r = Run({"--render", "out.png", "--size", c.size});
        EXPECT_EQ(r.status, c.status) << r.err;
        if (c.status) {
            EXPECT_NE(r.err.find("--size"), std::string::npos) << "names the option: " << r.err;
        }
        EXPECT_EQ(std::filesystem::exists(dir_ / "out.png"), c.status == 0);
        // Keeps one case's image from passing as the next one's.
        std::filesystem::remove(dir_ / "out.png");
    }
}

TEST_F(RenderChoice, HandEditedProfileIsReadAsFarAsItMatches) {
    // a byte-order mark an editor put in front, and one key in lower case
    const std::string profile = "\xEF\xBB\xBF[KALDOVIR]\nBACKGROUND = hex:02 00 00 00\npattern = hex:01 00 00 00\n";
    // The place where settings normally live, so the only message expected is the one about the
    // key.
    const std::filesystem::path stored = Config() / "kaldovir/kaldovir.ini";
    std::filesystem::create_directories(stored.parent_path());
    WriteFile(stored, profile);
    Result r = Run({"--render", "edited.png", "--size", "160x120"});
    ASSERT_EQ(r.status, 0) << r.err;
    // Background 2 shows that the mark did not hide the section header. Pattern is 0 although the
    // file says 1, as its key was not matched; the line colour is left at the model's default.
    ExpectImage("edited.png", {160, 120, 2, 0});
    EXPECT_EQ(r.err, "kaldovir: warning: profile " + stored.string() +
                         ": [KALDOVIR] pattern is not read as PATTERN: names must match in case; left as it is\n");
    // The misspelt key must still be there afterwards, along with the byte-order mark.
    EXPECT_EQ(ReadAll(stored), profile);
}

}  // namespace
