#include <sys/resource.h>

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
        {"--render", "out.png", "--size", "8x8", "--pattern", "99"},
        {"--render", "out.png", "--size", "8x8", "--line-colour", "6"},
        {"--render", "out.png", "--size", "8x8", "--cycle", "5"},
        {"--cycle", "0"},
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
    // Unknown arguments are named in one line first: the program still starts, as the legacy one did.
    const struct {
        std::vector<std::string> args;
        std::string warning;
    } cases[] = {
        {{}, ""},
        {{"-d", "/x"}, ""},
        {{"-d", "stray", "/x", "-q"}, "kaldovir: unknown options 'stray', '-q' ignored (see --help)\n"},
        {{"--frob\nnicate"}, "kaldovir: unknown option '--frob\\nnicate' ignored (see --help)\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.warning);
        Result r = Run(c.args);
        EXPECT_EQ(r.status, 1);
        ASSERT_EQ(r.err.substr(0, c.warning.size()), c.warning);
        const std::string rest = r.err.substr(c.warning.size());
        EXPECT_TRUE(OneLine(rest)) << r.err;
        EXPECT_NE(rest.find("--render"), std::string::npos) << r.err;
        EXPECT_TRUE(FolderEmpty());
    }
}

TEST_F(CommandLine, MessagesShowWhatWasGivenOnOneLine) {
    const struct {
        std::vector<std::string> args;
        const char* line;
    } cases[] = {
        {{"--debug=1"}, "kaldovir: --debug takes no value, not '1'\n"},
        {{"--version=2"}, "kaldovir: --version takes no value, not '2'\n"},
        {{"--display", "1\n2"}, "kaldovir: --display takes a monitor number from 0, not '1\\n2'\n"},
        {{"--render", "x.png", "--size", "8x8", "--fr\tob"}, "kaldovir: unknown option '--fr\\tob' (see --help)\n"},
        {{"--render", "a\nb/x.png", "--size", "8x8"}, "kaldovir: cannot write 'a\\nb/x.png': No such file or directory\n"},
        {{"--render", "it's/x.png", "--size", "8x8"}, "kaldovir: cannot write 'it\\'s/x.png': No such file or directory\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        Result r = Run(c.args);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err, c.line);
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

TEST_F(CommandLine, AnImageOverTheCanvasCapNamesTheCapAndTheLargestThatFit) {
    // 2 GiB at 4 bytes a pel for the image and one pel around it: a square of
    // 23170 canvas pels, so 23168 image pels; at width 23169, 2^29 / 23171 - 2.
    const std::string size = "23169x23169";
    const std::string want = "kaldovir: an image of " + size +
                             " pels needs a canvas larger than the 2 GiB one image may take; the largest square "
                             "that fits is 23168x23168; at width 23169 it is 23169x23167\n";
    Result r = Run({"--render", "big.png", "--size", size});
    EXPECT_EQ(r.status, 2);
    const double halfMemory = double(sysconf(_SC_PHYS_PAGES)) * double(sysconf(_SC_PAGESIZE)) / 2;
    if (halfMemory >= double(1ull << 31)) {
        EXPECT_EQ(r.err, want);
    } else {
        std::printf("[ note     ] under 4 GiB of memory the cap is lower: only the form of the line is checked\n");
        EXPECT_EQ(r.err.rfind("kaldovir: an image of " + size + " pels needs a canvas larger than the ", 0), 0u) << r.err;
    }
    EXPECT_TRUE(FolderEmpty());
}

// Memory or threads running short while an 8K image is drawn: the image is
// drawn (with fewer threads), or one line says there is not enough memory;
// never a signal, never a file left behind.
TEST_F(CommandLine, RenderWithLittleMemoryOrNoThreadsGivesAnImageOrOneLine) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    std::printf("[ note     ] a sanitizer needs more address space and threads than these limits leave\n");
    return;
#endif
    auto limit = [](int resource, rlim_t value) {
        return [resource, value] {
            const rlimit l{value, value};
            if (::setrlimit(resource, &l) != 0) _exit(125);
        };
    };
    struct Case {
        const char* what;
        std::optional<uid_t> user;  // RLIMIT_NPROC binds users, not root
        std::function<void()> inChild;
    } cases[] = {
        {"address space 200 MB", {}, limit(RLIMIT_AS, rlim_t(200) << 20)},
        {"address space 400 MB", {}, limit(RLIMIT_AS, rlim_t(400) << 20)},
        {"one process, no thread more", geteuid() == 0 ? std::optional<uid_t>(65534) : std::nullopt,
         limit(RLIMIT_NPROC, 1)},
    };
    ::chmod(dir_.c_str(), 0777);  // the other user writes there
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RunOptions options;
        options.user = c.user;
        options.inChild = c.inChild;
        Result r = Run({"--render", "big.png", "--size", "7680x4320"}, options);
        ASSERT_NE(r.status, -1) << "ended by a signal: " << r.err;
        if (r.status == 0) {
            EXPECT_EQ(r.err, "");
            EXPECT_TRUE(IsPng(ReadAll(dir_ / "big.png")));
        } else {
            EXPECT_EQ(r.status, 2) << r.err;
            EXPECT_TRUE(OneLine(r.err) && r.err.find("not enough memory") != std::string::npos) << r.err;
            EXPECT_TRUE(FolderEmpty());
        }
        std::printf("[ note     ] %s: %s\n", c.what, r.status == 0 ? "drawn" : r.err.c_str());
        std::filesystem::remove(dir_ / "big.png");
    }
}

}  // namespace
