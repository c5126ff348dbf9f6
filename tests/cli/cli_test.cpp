/*
 * Runs the command-line program as a user would and compares its exit status, its two output
 * streams and the folder it leaves with exact expectations. Success is status 0 and speaks on
 * standard output. A missing display is 1, and a bad command line or an image that cannot be
 * written is 2, both told on standard error. The tests go from the wording of messages to the
 * files --render makes, then to the size cap and to runs with little memory or no spare thread.
 * They share the fixture's folder, so cases that run in a loop must leave it empty for the next
 * one.
 */
#include <sys/resource.h>

#include "cli/binary_fixture.h"

namespace {

using CommandLine = BinaryInFolder;

// Every command line gets its status and its first line, the same in every
// mode; one refused gets that one line, then the pointer to --help, and
// touches nothing.
TEST_F(CommandLine, EachCommandLineGetsItsStatusAndFirstLine) {
    // The bare line is what --list-displays gives. It is also the start of runWithout, so the two
    // expectations cannot drift apart.
    const std::string noDisplay =
        "kaldovir: no display found (DISPLAY / WAYLAND_DISPLAY unset or unreachable, no console display in /dev/dri)";
    // Only a plain run gets the hint, since writing an image can stand in for showing one but not
    // for listing displays.
    const std::string runWithout = noDisplay + "; use --render FILE.png to write the test image without one";
    // Where an argument holds a control character, the expected text has it escaped: a real
    // newline in --frob, newline, nicate comes back as a backslash and an n inside quotes. Without
    // that the message would break into two lines and the exact comparison below would fail.
    const struct {
        std::vector<std::string> args;
        int status;
        std::string first;  // of standard output on success, else of standard error
        bool refused;       // a bad command line: the pointer to --help follows, and nothing else
        // Set for this row's run only. The default lets rows that need no variable end after the
        // refused flag.
        std::vector<std::pair<std::string, std::string>> env = {};
    } cases[] = {
        {{"--version"}, 0, "kaldovir " KALDOVIR_VERSION, false},
        {{"--help"}, 0, "Usage: kaldovir [--display N] [--verify] [--debug] [--cycle SECONDS] [CHOICE...]", false},
        {{"-h", "-V"}, 0, "Usage: kaldovir [--display N] [--verify] [--debug] [--cycle SECONDS] [CHOICE...]", false},
        {{}, 1, runWithout, false},
        {{"-V", "-d", "-x", "/V", "/d", "/x", "--"}, 1, runWithout, false},
        {{"--list-displays"}, 1, noDisplay, false},
        {{"-v"}, 2, "kaldovir: unrecognized option '-v'", true},
        {{"--hel"}, 2, "kaldovir: unrecognized option '--hel'", true},
        {{"--list"}, 2, "kaldovir: unrecognized option '--list'", true},
        {{"-Vx"}, 2, "kaldovir: unrecognized option '-Vx'", true},
        {{"/q"}, 2, "kaldovir: unrecognized option '/q'", true},
        {{"--frob\nnicate"}, 2, "kaldovir: unrecognized option '--frob\\nnicate'", true},
        {{"--render", "x.png", "--size", "8x8", "--fr\tob"}, 2, "kaldovir: unrecognized option '--fr\\tob'", true},
        {{"stray"}, 2, "kaldovir: extra operand 'stray'", true},
        {{"-"}, 2, "kaldovir: extra operand '-'", true},
        {{"--", "--debug"}, 2, "kaldovir: extra operand '--debug'", true},
        {{"--debug=1"}, 2, "kaldovir: option '--debug' doesn't allow an argument", true},
        {{"--version=2"}, 2, "kaldovir: option '--version' doesn't allow an argument", true},
        {{"--display"}, 2, "kaldovir: option '--display' requires an argument", true},
        {{"--render"}, 2, "kaldovir: option '--render' requires an argument", true},
        {{"--render="}, 2, "kaldovir: --render needs a file name", true},
        {{"--display", "x"}, 2, "kaldovir: --display takes a monitor number from 0, not 'x'", true},
        {{"--display", "1\n2"}, 2, "kaldovir: --display takes a monitor number from 0, not '1\\n2'", true},
        {{"--render", "o.png", "--size", "0x5"}, 2, "kaldovir: --size takes WIDTHxHEIGHT, each 1 to 32767, not '0x5'",
         true},
        {{"--render", "o.png", "--size", "40000x10"}, 2,
         "kaldovir: --size takes WIDTHxHEIGHT, each 1 to 32767, not '40000x10'", true},
        {{"--render", "o.png", "--size", "10"}, 2, "kaldovir: --size takes WIDTHxHEIGHT, each 1 to 32767, not '10'",
         true},
        {{"--render", "o.png", "--size", "8x8", "--background", "purple"}, 2,
         "kaldovir: --background takes one of 0 Black, 1 White, 2 Red, 3 Green, 4 Blue, 5 Grey 50 %, 6 Grey 25 %, 7 "
         "Grey 75 %, not 'purple'",
         true},
        {{"--render", "o.png", "--size", "8x8", "--line-colour", "6"}, 2,
         "kaldovir: --line-colour takes one of 0 Automatic, 1 White, 2 Black, 3 Red, 4 Green, 5 Blue, not '6'", true},
        {{"--cycle", "0"}, 2, "kaldovir: --cycle takes the seconds each image shows, 1 to 3600, not '0'", true},
        {{"--size", "8x8"}, 2, "kaldovir: --size goes with --render FILE.png", true},
        {{"--render", "o.png", "--verify"}, 2,
         "kaldovir: --verify, --list-displays and --cycle go with the display, not with --render", true},
        {{"--render", "o.png", "--size", "8x8", "--cycle", "5"}, 2,
         "kaldovir: --verify, --list-displays and --cycle go with the display, not with --render", true},
        // Refused by what the system says, not by the command line.
        {{"--render", "o.png"}, 2, "kaldovir: no display to take the size from; give --size WxH", false},
        {{"--render", "no/such/folder/o.png", "--size", "8x8"}, 2,
         "kaldovir: cannot write no/such/folder/o.png: No such file or directory", false},
        {{"--render", "a\nb/x.png", "--size", "8x8"}, 2,
         "kaldovir: cannot write 'a\\nb/x.png': No such file or directory", false},
        {{"--render", "/proc/version", "--size", "8x8"}, 2,
         "kaldovir: cannot write /proc/version: /proc is on the kernel's proc file system, which takes no files",
         false},
        {{}, 1, "kaldovir: SDL_VIDEODRIVER ',,,' names no video driver", false, {{"SDL_VIDEODRIVER", ",,,"}}},
        {{"--list-displays"}, 1, "kaldovir: SDL_VIDEODRIVER ', ,' names no video driver", false,
         {{"SDL_VIDEODRIVER", ", ,"}}},
        {{"--list-displays"}, 1, noDisplay, false, {{"SDL_VIDEODRIVER", ""}}},
        {{}, 1, runWithout, false, {{"WAYLAND_DISPLAY", ""}}},
        {{}, 1, "kaldovir: WAYLAND_DISPLAY is set but empty; use --render FILE.png to write the test image without one",
         false, {{"WAYLAND_DISPLAY", ""}, {"SDL_VIDEODRIVER", "wayland"}}},
    };
    for (const auto& c : cases) {
        // The expected line names the row in a failure, because the loop gives the same source
        // position for all of them.
        SCOPED_TRACE(c.first);
        RunOptions options;
        options.env = c.env;
        Result r = Run(c.args, options);
        EXPECT_EQ(r.status, c.status);
        // Output on the wrong stream shows up here as a wrong or empty first line.
        const std::string& shown = c.status == 0 ? r.out : r.err;
        // With no newline at all, find gives npos and substr takes the whole text, so a one-line
        // output without its line end still compares. The full check for failures below does
        // insist on the newline.
        EXPECT_EQ(shown.substr(0, shown.find('\n')), c.first) << shown;
        if (c.status != 0) {
            // Rows with status 2 that are not refused, such as a folder that does not exist, had a
            // valid command line, so a pointer to --help would mislead and must be absent.
            const std::string rest = c.refused ? "Try 'kaldovir --help' for more information.\n" : "";
            // The whole stream is compared, so one additional warning fails the row. Successful
            // rows are held to their first line only, since --help prints more than that.
            EXPECT_EQ(r.err, c.first + "\n" + rest);
            EXPECT_TRUE(r.out.empty()) << r.out;
        }
        // This matters most for rows that name o.png and then go wrong in a later option: the file
        // must not be created before the whole command line has been accepted.
        EXPECT_TRUE(FolderEmpty());
        EXPECT_FALSE(std::filesystem::exists(Config()));
    }
}

TEST_F(CommandLine, VersionGivesTheCopyrightAndTheLicence) {
    Result r = Run({"--version"});
    EXPECT_EQ(r.out, "kaldovir " KALDOVIR_VERSION "\nCopyright (C) " KALDOVIR_COPYRIGHT
                     "\nLicense MIT: <https://opensource.org/licenses/MIT>.\n"
                     "This is free software: you are free to change and redistribute it.\n"
                     "There is NO WARRANTY, to the extent permitted by law.\n");
}

TEST_F(CommandLine, RenderTakesNamesAnyCaseNumbersAndLegacySwitches) {
    // This run gives each value as a separate argument and mixes in the old switch -V. The next
    // one uses the equals form, numbers in place of names, and /d.
    Result r = Run({"-V", "--render", "a.png", "--size", "64x48", "--background", "rEd", "--pattern", "Circle 1"});
    EXPECT_EQ(r.status, 0) << r.err;
    r = Run({"--render=b.png", "--size=3X2", "--background=4", "--pattern=2", "/d"});  // X as a person may type it
    EXPECT_EQ(r.status, 0) << r.err;
    // width and height, big-endian, in the PNG's header chunk
    auto size = [](const std::string& png) { return png.size() < 24 ? "?" : png.substr(16, 8); };
    // A file under 24 bytes makes size give "?", so a cut-off image fails the comparison instead
    // of making substr throw.
    const std::string a = ReadAll(dir_ / "a.png"), b = ReadAll(dir_ / "b.png");
    EXPECT_TRUE(IsPng(a) && IsPng(b));
    // Bytes 16 to 23 follow the 8-byte signature and the chunk's length and type, 4 bytes each. 64
    // is 0x40 and 48 is 0x30. The explicit length 8 is needed because the literal starts with a
    // zero byte, where a plain C string would end.
    EXPECT_EQ(size(a), std::string("\0\0\0\x40\0\0\0\x30", 8));
    EXPECT_EQ(size(b), std::string("\0\0\0\x03\0\0\0\x02", 8));
    // with no display to take the size from, --size is needed
    r = Run({"--render", "c.png"});
    // Status 2, not the 1 of a run that wants to show something: here the display was only wanted
    // for its size.
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("--size"), std::string::npos) << r.err;
    EXPECT_FALSE(std::filesystem::exists(dir_ / "c.png"));
}

TEST_F(CommandLine, AnImageOverTheCanvasCapNamesTheCapAndTheLargestThatFit) {
    // 2 GiB at 4 bytes a pel for the image and one pel around it: a square of
    // 23170 canvas pels, so 23168 image pels; at width 23169, 2^29 / 23171 - 2.
    const std::string size = "23169x23169";
    // For width 23169 the canvas is 23171 wide; 2^29 / 23171 rounds down to 23169 rows, and taking
    // off the two border rows leaves 23167.
    const std::string want = "kaldovir: an image of " + size +
                             " pels needs a canvas larger than the 2 GiB one image may take; the largest square "
                             "that fits is 23168x23168; at width 23169 it is 23169x23167\n";
    Result r = Run({"--render", "big.png", "--size", size});
    EXPECT_EQ(r.status, 2);
    // The exact text holds only where half the physical memory is at least 2 GiB. The product is
    // taken in double so that it cannot overflow a long.
    const double halfMemory = double(sysconf(_SC_PHYS_PAGES)) * double(sysconf(_SC_PAGESIZE)) / 2;
    if (halfMemory >= double(1ull << 31)) {
        EXPECT_EQ(r.err, want);
    } else {
        std::printf("[ note     ] under 4 GiB of memory the cap is lower: only the form of the line is checked\n");
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test.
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
    // Gives a function to run in the child, so that the limit never touches the test process. Soft
    // and hard limit get the same value, which keeps an unprivileged program from raising it
    // again.
    auto limit = [](int resource, rlim_t value) {
        return [resource, value] {
            const rlimit l{value, value};
            // _exit leaves at once, without exit handlers or flushing inherited buffers. 125 is
            // neither 0 nor 2, so a limit that could not be set fails the case instead of passing
            // as a result.
            if (::setrlimit(resource, &l) != 0) _exit(125);
        };
    };
    // For scale, the canvas of a 7680x4320 image with its border is 7682 x 4322 x 4 = 132,806,416
    // bytes, about 127 MiB. 200 MB of address space leaves little beside it for code, stacks and
    // the compressor.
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
        // -1 stands for an end by signal. This stops the whole test, as neither branch below has a
        // meaning for such a run.
        ASSERT_NE(r.status, -1) << "ended by a signal: " << r.err;
        // Either outcome is right, since how far the memory reaches depends on the machine. What
        // is checked is that each outcome is complete.
        if (r.status == 0) {
            EXPECT_EQ(r.err, "");
            EXPECT_TRUE(IsPng(ReadAll(dir_ / "big.png")));
        } else {
            EXPECT_EQ(r.status, 2) << r.err;
            // where it ran out: drawing ("not enough memory ..."), or compressing the file (zlib's "insufficient memory")
            EXPECT_TRUE(OneLine(r.err) && (r.err.find("not enough memory") != std::string::npos ||
                                           r.err.find(": insufficient memory") != std::string::npos))
                << r.err;
            // Running out while compressing happens after output has begun, so a partly written
            // file would show here.
            EXPECT_TRUE(FolderEmpty());
        }
        std::printf("[ note     ] %s: %s\n", c.what, r.status == 0 ? "drawn" : r.err.c_str());
        // A drawn image must go before the next case, whose failure branch expects an empty
        // folder. Removing a file that is not there is no error.
        std::filesystem::remove(dir_ / "big.png");
    }
}

}  // namespace
