#include "cli/binary_fixture.h"

namespace {

using CommandLine = BinaryInFolder;

TEST_F(CommandLine, BadValuesGetOneLineAndStatusTwoAndTouchNothing) {
    const std::vector<std::vector<std::string>> cases = {
        {"--display", "x"},
        {"--display"},
        {"--render"},
        {"--render", "out.png", "--size", "0x5"},
        {"--render", "out.png", "--size", "40000x10"},
        {"--render", "out.png", "--size", "10"},
        {"--render", "out.png", "--size", "8x8", "--background", "purple"},
        {"--render", "out.png", "--size", "8x8", "--pattern", "10"},
        {"--render", "out.png", "--size", "8x8", "--frobnicate"},
        {"--size", "8x8"},
        {"--render", "no/such/folder/out.png", "--size", "8x8"},
    };
    for (const auto& args : cases) {
        std::string line;
        for (auto& a : args) line += a + " ";
        SCOPED_TRACE(line);
        Result r = Run(args);
        EXPECT_EQ(r.status, 2);
        EXPECT_TRUE(OneLine(r.err)) << r.err;
        EXPECT_TRUE(FolderEmpty());
    }
}

TEST_F(CommandLine, WithoutADisplayItSaysSoPointsToRenderAndTouchesNothing) {
    for (const std::vector<std::string>& args : {std::vector<std::string>{}, {"-d", "/x", "stray"}}) {
        Result r = Run(args);
        EXPECT_EQ(r.status, 1);
        EXPECT_TRUE(OneLine(r.err)) << r.err;
        EXPECT_NE(r.err.find("--render"), std::string::npos) << r.err;
        EXPECT_TRUE(FolderEmpty());
    }
}

TEST_F(CommandLine, RenderTakesNamesAnyCaseNumbersAndLegacySwitches) {
    Result r = Run({"-V", "--render", "a.png", "--size", "64x48", "--background", "rEd", "--pattern", "Circle 1"});
    EXPECT_EQ(r.status, 0) << r.err;
    r = Run({"--render=b.png", "--size=1x1", "--background=4", "--pattern=2", "/d"});
    EXPECT_EQ(r.status, 0) << r.err;
    for (const char* name : {"a.png", "b.png"}) EXPECT_TRUE(IsPng(ReadAll(dir_ / name))) << name;
    // with no display to take the size from, --size is needed
    r = Run({"--render", "c.png"});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("--size"), std::string::npos) << r.err;
    EXPECT_FALSE(std::filesystem::exists(dir_ / "c.png"));
}

TEST_F(CommandLine, HelpAndVersion) {
    EXPECT_EQ(Run({"--help"}).status, 0);
    EXPECT_EQ(Run({"--version"}).status, 0);
}

}  // namespace
