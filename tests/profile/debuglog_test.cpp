#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <regex>
#include <thread>

#include "core/debuglog.h"
#include "folder_fixture.h"

// The window system as this test sees it: a last error it sets and a message
// box that records how it was called.
namespace {
ERRORID nextError = 0;
int errorQueries = 0;
struct Box {
    HWND parent = 0, owner = 0;
    std::string text, title;
    // No test expects 99, so a check for 0 fails if the box was never called.
    ULONG id = 99, style = 99;
} box;
}  // namespace

ERRORID WinGetLastError(HAB) {
    ++errorQueries;
    return nextError;
}

ULONG WinMessageBox(HWND parent, HWND owner, PCSZ text, PCSZ title, ULONG id, ULONG style) {
    box = {parent, owner, text, title, id, style};
    return MBID_ERROR;
}

namespace {

const char kLog[] = "kaldovir.dbg";
// Checks the shape more than the value: 24 to 29 would pass as hours, and a leap second 60 passes
// too. The two spaces belong to the stamp.
const std::string kStamp = "[0-2][0-9]:[0-5][0-9]:[0-6][0-9]  ";

class DebugLog : public InFreshFolder {
protected:
    void SetUp() override {
        InFreshFolder::SetUp();
        nextError = 0;
        errorQueries = 0;
        box = Box{};
    }
    // The match must cover the whole string, so a second entry or a missing line end fails. The
    // text goes into the pattern unescaped and must not hold characters special to a regex.
    static bool IsLine(const std::string& line, const std::string& text) {
        return std::regex_match(line, std::regex(kStamp + text + "\r\n"));
    }
};

TEST_F(DebugLog, OffTouchesNoFileAndReadsNoError) {
    WriteFile(kLog, "old run\r\n");
    debugstart();
    debuginfo("info");
    debugerror("error");
    EXPECT_EQ(ReadAll(kLog), "old run\r\n");
    EXPECT_EQ(errorQueries, 0);
    std::filesystem::remove(kLog);
    debuginfo("info");
    EXPECT_FALSE(std::filesystem::exists(kLog));
}

TEST_F(DebugLog, StartReplacesTheOldLogWithOneLine) {
    WriteFile(kLog, "old run\r\n");
    record_.fDebug = 1;
    debugstart();
    EXPECT_TRUE(IsLine(ReadAll(kLog), "INIT-OK Start of debug file")) << ReadAll(kLog);
    debuginfo("");
    std::string log = ReadAll(kLog);
    // Looks at what follows the first line end: an entry with empty text is still a stamp, two
    // spaces and a line end.
    EXPECT_TRUE(IsLine(log.substr(log.find('\n') + 1), "")) << log;
    EXPECT_EQ(record_.pfileDebug, nullptr);  // nothing stays open between entries
}

// The log is made as the user's other files are: readable and writable as
// the umask allows, never executable.
TEST_F(DebugLog, IsCreatedWithTheModeTheUmaskLeaves) {
    record_.fDebug = 1;
    for (mode_t mask : {0000, 0022, 0077}) {
        SCOPED_TRACE(std::to_string(mask));
        const mode_t before = umask(mask);
        debugstart();
        umask(before);
        struct stat st {};
        ASSERT_EQ(stat(kLog, &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0666 & ~mask);
    }
}

TEST_F(DebugLog, ErrorsAreShownInHex) {
    record_.fDebug = 1;
    record_.hwndFrame = 0x13010005;
    // The log pads both numbers to four hex digits and the box does not: severity 8 is logged as
    // 0008 but boxed as 8.
    struct Case {
        ERRORID error;
        const char* logged;
        const char* boxed;
    } cases[] = {
        {MAKEERRORID(SEVERITY_ERROR, PMERR_INVALID_HWND), "call severity: 0008 error 1001", "Sev: 8,Error: 1001\ncall"},
        {0, "call severity: 0000 error 0000", "Sev: 0,Error: 0\ncall"},
        {MAKEERRORID(0xABCD, 0xEF12), "call severity: abcd error ef12", "Sev: abcd,Error: ef12\ncall"},
    };
    for (const Case& c : cases) {
        // IsLine accepts a single entry, so the one from the case before has to go.
        std::filesystem::remove(kLog);
        nextError = c.error;
        debugerror("call");
        EXPECT_TRUE(IsLine(ReadAll(kLog), c.logged)) << ReadAll(kLog);
        EXPECT_EQ(WinFehler(record_.hab, "call"), ULONG(MBID_ERROR));
        EXPECT_EQ(box.text, c.boxed);
        EXPECT_EQ(box.parent, HWND_DESKTOP);
        EXPECT_EQ(box.owner, record_.hwndFrame);
        EXPECT_EQ(box.title, "Error");
        EXPECT_EQ(box.id, 0u);
        EXPECT_EQ(box.style, 0u);
    }
    record_.fDebug = 0;  // the box does not depend on the log switch
    box = Box{};
    WinFehler(record_.hab, "off");
    // nextError still holds the last case of the loop, hence abcd and ef12 again.
    EXPECT_EQ(box.text, "Sev: abcd,Error: ef12\noff");
}

TEST_F(DebugLog, LongTextsAreCutToFit) {
    record_.fDebug = 1;
    std::string longText(1000, 'x');
    // The cut must not cost the line end, which IsLine wants right after the last x kept.
    debuginfo(longText.c_str());
    EXPECT_TRUE(IsLine(ReadAll(kLog), std::string(DEBUG_TEXT_MAX, 'x'))) << ReadAll(kLog);

    std::filesystem::remove(kLog);
    nextError = MAKEERRORID(SEVERITY_ERROR, PMERR_INVALID_HWND);
    debugerror(longText.c_str());  // the error part survives the cut
    EXPECT_TRUE(IsLine(ReadAll(kLog), std::string(DEBUGERROR_TEXT_MAX, 'x') + " severity: 0008 error 1001"));

    WinFehler(record_.hab, longText.c_str());
    EXPECT_EQ(box.text, "Sev: 8,Error: 1001\n" + std::string(WINFEHLER_TEXT_MAX, 'x'));
    WinFehler(record_.hab, std::string(WINFEHLER_TEXT_MAX, 'y').c_str());  // at the limit nothing is cut
    EXPECT_EQ(box.text, "Sev: 8,Error: 1001\n" + std::string(WINFEHLER_TEXT_MAX, 'y'));
}

TEST_F(DebugLog, ALogThatCannotBeOpenedIsToldOnceAndNothingElseIsWritten) {
    record_.fDebug = 1;
    WriteFile("victim", "precious\n");
    struct Case {
        const char* what;
        std::function<void()> make;
        const char* why;
    } cases[] = {
        // neither root nor anyone opens a folder to write
        {"a folder", [] { std::filesystem::create_directory(kLog); }, "a folder has its name"},
        {"a FIFO nobody reads", [] { ::mkfifo(kLog, 0666); }, "a FIFO, socket or device has its name"},
        {"a link to a file", [] { std::filesystem::create_symlink("victim", kLog); }, "a symbolic link has its name"},
        {"a hard link to a file", [] { std::filesystem::create_hard_link("victim", kLog); },
         "a file this run did not create has its name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.make();
        ::testing::internal::CaptureStderr();
        debugstart();  // takes the name away first, except from a folder
        // what comes under the name between two entries
        std::filesystem::remove(kLog);
        // Except for the folder, the start got its log open, so the obstacle is put back for the
        // two entries to meet.
        c.make();
        // A plain open of a FIFO for writing waits for a reader, so coming back from this call is
        // part of the check.
        debuginfo("one");
        debuginfo("two");
        std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(err, std::string("kaldovir: cannot write the debug log kaldovir.dbg: ") + c.why + "\n");
        // A hard link shares its content with the victim, so a write through the log's name would
        // show here.
        EXPECT_EQ(ReadAll("victim"), "precious\n");
        EXPECT_EQ(record_.pfileDebug, nullptr);
        std::filesystem::remove(kLog);
    }
}

// Entries go to the file the last start created, and to no file that merely
// has its number: the log of an earlier start, or a file reusing the number of
// a log deleted meanwhile, linked in under the name.
TEST_F(DebugLog, NoFileButTheStartsOwnLogIsWritten) {
    record_.fDebug = 1;
    struct Case {
        const char* what;
        std::function<void()> between;  // between the start that made the log and the entry
    } cases[] = {
        {"a start that failed",
         [] {
             std::filesystem::remove(kLog);
             std::filesystem::create_directory(kLog);
             debugstart();
             std::filesystem::remove(kLog);
             std::filesystem::create_hard_link("victim", kLog);
             std::filesystem::remove("victim");  // the earlier log back under the name, alone
         }},
        {"the log's number under another name too", [] { std::filesystem::create_hard_link("victim", kLog); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ::testing::internal::CaptureStderr();
        debugstart();
        std::filesystem::create_hard_link(kLog, "victim");  // the log's file, under a name of its own
        std::filesystem::remove(kLog);
        const std::string before = ReadAll("victim");
        c.between();
        debuginfo("entry");
        std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(ReadAll(std::filesystem::exists("victim") ? "victim" : kLog), before);
        EXPECT_NE(err.find("cannot write the debug log"), std::string::npos) << err;
        std::filesystem::remove(kLog);
        std::filesystem::remove("victim");
    }
}

// Another user of the folder keeps putting links to a victim in the log's
// place, also in the window between the unlink and the open at the start.
TEST_F(DebugLog, LinksPlantedUnderItsNameAreNeverFollowed) {
    record_.fDebug = 1;
    WriteFile("victim", "precious\n");
    std::atomic<bool> stop{false};
    std::atomic<int> planted{0};
    std::thread attacker([&] {
        for (unsigned i = 0; !stop; ++i) {
            ::unlink(kLog);
            // Even rounds plant a hard link, odd ones a symbolic link. Planting fails when the log
            // has created its file since the unlink, and such a round is not counted.
            if ((i % 2 ? ::symlink("victim", kLog) : ::link("victim", kLog)) == 0) ++planted;
        }
    });
    ::testing::internal::CaptureStderr();
    // Ends once 500 links were planted; the limit on runs keeps a slow machine from looping on,
    // and the count check below then fails.
    for (int run = 0; run < 100000 && planted < 500; ++run) {
        debugstart();
        debuginfo("entry");
    }
    std::string err = ::testing::internal::GetCapturedStderr();
    stop = true;
    // The thread works on names in the current folder, so it must end before TearDown leaves and
    // deletes that folder.
    attacker.join();
    EXPECT_EQ(ReadAll("victim"), "precious\n");
    EXPECT_GE(planted, 500) << "the attacker hardly ever got in";
    std::printf("[ note     ] links planted: %d, runs told: %zd\n", planted.load(),
                std::count(err.begin(), err.end(), '\n'));
}

}  // namespace
