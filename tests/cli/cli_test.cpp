#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Result {
    int status = -1;
    std::string err;
};

// Runs the binary in its own empty folder, without any display.
class CommandLine : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/kaldovir-cli-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    Result Run(std::vector<std::string> args) {
        std::string errFile = (dir_ / ".." / (dir_.filename().string() + ".err")).string();
        pid_t pid = fork();
        if (pid == 0) {
            std::filesystem::current_path(dir_);
            freopen(errFile.c_str(), "w", stderr);
            freopen("/dev/null", "w", stdout);
            unsetenv("DISPLAY");
            unsetenv("WAYLAND_DISPLAY");
            unsetenv("SDL_VIDEODRIVER");
            std::vector<char*> argv{const_cast<char*>(KALDOVIR_BINARY)};
            for (auto& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            execv(KALDOVIR_BINARY, argv.data());
            _exit(127);
        }
        Result r;
        int status = 0;
        waitpid(pid, &status, 0);
        r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::ifstream in(errFile);
        std::stringstream ss;
        ss << in.rdbuf();
        r.err = ss.str();
        std::filesystem::remove(errFile);
        return r;
    }

    bool FolderEmpty() const { return std::filesystem::is_empty(dir_); }

    std::filesystem::path dir_;
};

bool OneLine(const std::string& s) { return !s.empty() && s.find('\n') == s.size() - 1 && s.rfind("kaldovir: ", 0) == 0; }

TEST_F(CommandLine, BadValuesGetOneLineAndStatusTwoAndTouchNothing) {
    const std::vector<std::vector<std::string>> cases = {
        {"--display", "x"},
        {"--display"},
        {"--render"},
        {"--render", "out.png", "--size", "0x5"},
        {"--render", "out.png", "--size", "40000x10"},
        {"--render", "out.png", "--size", "10"},
        {"--render", "out.png", "--size", "8x8", "--background", "purple"},
        {"--render", "out.png", "--size", "8x8", "--pattern", "4"},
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
    for (const char* name : {"a.png", "b.png"}) {
        std::ifstream png(dir_ / name, std::ios::binary);
        char magic[8] = {};
        png.read(magic, 8);
        EXPECT_EQ(std::string(magic + 1, 3), "PNG") << name;
    }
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
