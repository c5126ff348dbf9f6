/*
 * Runs the profile calls against real files in a new folder under /tmp for each test, and checks
 * return values, the last error, the lines on stderr and the bytes on disk. Writes stay in memory,
 * shared by the handles open on a file, until the last one closes or the program ends, so tests
 * look at the file after a close and read it with ReadAll and Parse, apart from the handles. Where
 * a second process matters, a test forks one that reports by exit code, or holds a flock on the
 * folder itself. Cases with another user's files need root.
 */
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <functional>
#include <future>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <regex>
#include <sstream>
#include <thread>

#include "base/last_error.h"
#include "base/printable.h"
#include "pm.h"
#include "pmhost.h"
#include "prf/profile_end.h"
#include "prf/profile_file.h"
#include "prf/profile_format.h"

namespace fs = std::filesystem;

namespace {

// A file that cannot be opened gives an empty string, just like an empty file, so tests that care
// about the difference ask fs::exists as well.
std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Replaces what the file held. The stream is a temporary that closes at the end of the statement,
// so the bytes are in the file before the next call looks at it.
void WriteFile(const fs::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary) << bytes;
}

// Lowest byte first whatever the host's own order, the cast keeping the low eight bits of each
// shift: 3 gives 03 00 00 00, and 258 gives 02 01 00 00.
std::string Le32(uint32_t v) {
    std::string s;
    for (int i = 0; i < 4; ++i) s += static_cast<char>(v >> (8 * i));
    return s;
}

// The helpers look at file_ when they are called, so a test may point it at another name halfway,
// and the next Open or Save works on that file.
class Profile : public ::testing::Test {
protected:
    void SetUp() override {
        // The warnings go where a host would show them; the tests read them there.
        pm::host::SetWarningSink([](std::string_view line) { std::cerr << line << '\n'; });
        // A writable array and not a pointer to a literal, since mkdtemp puts the real name over
        // the six X's in place.
        char tmpl[] = "/tmp/prf-test-XXXXXX";
        ASSERT_TRUE(mkdtemp(tmpl));
        dir_ = tmpl;
        file_ = dir_ / "test.ini";
    }
    void TearDown() override {
        // Goes before the save below: a test that stopped while its failing write function was set
        // would otherwise have its open profiles saved through that one.
        pm::prf::testing::SetWriteFunction(nullptr);
        pm::prf::EndOfProgram();  // what a test left open is saved before its folder goes
        // A test may have taken away the right to write into the folder, and without it an
        // ordinary user could not remove the files in it.
        fs::permissions(dir_, fs::perms::owner_all);
        fs::remove_all(dir_);
    }
    HINI Open() { return PrfOpenProfile(NULLHANDLE, file_.c_str()); }
    // The length is the string's own, so NUL bytes inside count and no closing NUL is stored. An
    // empty string still passes a pointer that is not null, with size 0: that stores an empty
    // value, while a null pointer would delete the key.
    bool Write(HINI h, PCSZ app, PCSZ key, const std::string& v) {
        return PrfWriteProfileData(h, app, key, v.data(), ULONG(v.size()));
    }
    // One value written and saved, as a program that writes and ends.
    bool Save(PCSZ app, PCSZ key, const std::string& v) {
        // True when the write was taken and the close could save it; what goes wrong on the disk
        // shows in the close, as the write alone changes memory.
        HINI h = Open();
        return Write(h, app, key, v) && PrfCloseProfile(h);
    }
    // The value or "<missing>".
    std::string Query(HINI h, PCSZ app, PCSZ key) {
        // Asks for the size first and then reads into a buffer of just that size; the second call
        // sets size again to what it copied. A null key asks for the names of an application's
        // keys, a null application as well for those of the applications. The failing call leaves
        // its last error for the test to take.
        ULONG size = 0;
        if (!PrfQueryProfileSize(h, app, key, &size)) return "<missing>";
        std::string v(size, '\0');
        if (!PrfQueryProfileData(h, app, key, v.data(), &size)) return "<missing>";
        v.resize(size);
        return v;
    }
    // Looks for .tmp anywhere in the names directly in the folder, so a number or other ending
    // after it would be found too; folders below are not searched.
    std::vector<std::string> Leftovers() {
        std::vector<std::string> names;
        for (auto& e : fs::directory_iterator(dir_))
            if (e.path().filename().string().find(".tmp") != std::string::npos) names.push_back(e.path().filename());
        return names;
    }
    fs::path dir_, file_;
};

TEST_F(Profile, WritesCreateTheFileAndKeepEverythingElse) {
    HINI h = Open();
    ASSERT_NE(h, NULLHANDLE);
    // Asking for a value that is not there must neither make the file nor pass for an empty value:
    // it fails and leaves PMERR_NOT_FOUND.
    EXPECT_EQ(Query(h, "APP", "A"), "<missing>");
    EXPECT_EQ(pm::TakeLastError(), MAKEERRORID(SEVERITY_ERROR, PMERR_NOT_FOUND));
    EXPECT_FALSE(fs::exists(file_));

    EXPECT_TRUE(Write(h, "APP", "A", Le32(1)));
    EXPECT_TRUE(Write(h, "APP", "B", Le32(2)));
    EXPECT_TRUE(Write(h, "OTHER", "A", "text"));
    EXPECT_TRUE(Write(h, "APP", "A", Le32(3)));  // replaces, keeps B
    EXPECT_EQ(Query(h, "APP", "A"), Le32(3));
    EXPECT_FALSE(fs::exists(file_)) << "written when closed, not before";

    HINI h2 = Open();  // a second handle of the same file sees what is not written yet
    EXPECT_EQ(Query(h2, "APP", "B"), Le32(2));
    // A list of names ends each name with a NUL and the whole list with one more: 4 bytes for APP,
    // 6 for OTHER and 1 at the end make 11. The length is given because a plain literal would stop
    // at the first NUL.
    EXPECT_EQ(Query(h2, nullptr, nullptr), std::string("APP\0OTHER\0\0", 11));
    EXPECT_EQ(Query(h2, "APP", nullptr), std::string("A\0B\0\0", 5));
    // Written through the second handle and read through the first: both work on the same content,
    // not on copies of their own.
    EXPECT_TRUE(Write(h2, "APP", "B", Le32(7)));
    EXPECT_EQ(Query(h, "APP", "B"), Le32(7));
    EXPECT_TRUE(PrfCloseProfile(h));
    EXPECT_FALSE(fs::exists(file_)) << "the last handle's close writes";
    EXPECT_TRUE(PrfCloseProfile(h2));
    // Applications and keys come out sorted, each application after the first behind an empty
    // line. The value \"text\" was stored without a closing NUL and is expected as hex bytes, not
    // in quotes.
    EXPECT_EQ(ReadAll(file_),
              "[APP]\nA = hex:03 00 00 00\nB = hex:07 00 00 00\n\n[OTHER]\nA = hex:74 65 78 74\n");
    EXPECT_TRUE(Leftovers().empty());

    HINI h3 = Open();  // a later opener reads it back
    EXPECT_EQ(Query(h3, "APP", "A"), Le32(3));
    EXPECT_EQ(Query(h3, "OTHER", "A"), "text");
    EXPECT_TRUE(PrfCloseProfile(h3));
}

// A program that never closes its profile: its writes reach the file when
// it exits, on top of what another process saved meanwhile; a process forked
// from it does not write them a second time.
TEST_F(Profile, WritesReachTheFileWhenTheProgramEnds) {
    // The pipe fixes the order: the child writes to memory and waits for a byte, which the parent
    // sends after its own save. The fork comes before either opens the profile, so they share
    // nothing but the file.
    int go[2];
    ASSERT_EQ(::pipe(go), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        HINI h = Open();
        // Each step that can fail has an exit code of its own, and the parent prints the status.
        // _exit leaves without running exit handlers, so a failed child does not save on its way
        // out.
        if (!Write(h, "APP", "A", "mine") || !Write(h, "APP", "B", "mine")) _exit(10);
        char c;
        if (::read(go[0], &c, 1) != 1) _exit(11);  // the other process has saved
        pid_t grandchild = fork();
        // Leaves through std::exit, so that the exit handlers inherited from the child do run
        // here: the fork holds the unsaved values too, and must still not write them.
        if (grandchild == 0) std::exit(0);
        int status = 0;
        if (waitpid(grandchild, &status, 0) != grandchild || !WIFEXITED(status)) _exit(12);
        // B tells who wrote, as the parent writes just A and C: found at this point, it could have
        // come from the grandchild alone.
        if (pm::prf::Parse(ReadAll(file_)).content["APP"].count("B")) _exit(13);  // the fork wrote them
        std::exit(0);
    }
    HINI other = Open();
    ASSERT_TRUE(Write(other, "APP", "A", "theirs") && Write(other, "APP", "C", "theirs") && PrfCloseProfile(other));
    ASSERT_EQ(::write(go[1], "x", 1), 1);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    // The child saves last, so its A replaces the parent's. C is still there because the save at
    // exit puts the child's own changes into the file as it then stands, instead of writing back
    // what the child read at first.
    EXPECT_EQ(pm::prf::Parse(ReadAll(file_)).content["APP"],
              (pm::prf::Keys{{"A", "mine"}, {"B", "mine"}, {"C", "theirs"}}));
    EXPECT_TRUE(Leftovers().empty());
    ::close(go[0]);
    ::close(go[1]);
}

TEST_F(Profile, QueryCopiesAtMostTheBuffer) {
    HINI h = Open();
    ASSERT_TRUE(Write(h, "APP", "SHORT", "\x11\x22"));
    ASSERT_TRUE(Write(h, "APP", "LONG", "123456789"));
    ASSERT_TRUE(Write(h, "APP", "EMPTY", ""));

    // Five dashes and a closing NUL, while the calls are told of 4 bytes: a fifth byte written, or
    // a NUL added after the value, would show in the comparison.
    char buf[6] = "-----";
    ULONG len = 4;
    EXPECT_TRUE(PrfQueryProfileData(h, "APP", "SHORT", buf, &len));
    EXPECT_EQ(len, 2u);
    EXPECT_EQ(std::string(buf), "\x11\x22---");

    len = 4;
    // A value too long for the buffer is cut and the call still succeeds, with len the 4 bytes
    // copied and not the 9 stored. A caller that needs the whole value has to ask for its size, as
    // Query does.
    EXPECT_TRUE(PrfQueryProfileData(h, "APP", "LONG", buf, &len));
    EXPECT_EQ(len, 4u);
    EXPECT_EQ(std::string(buf), "1234-");
    EXPECT_TRUE(PrfQueryProfileSize(h, "APP", "LONG", &len));
    EXPECT_EQ(len, 9u);

    len = 4;
    // An empty value and a missing key both give length 0; the return value tells them apart, true
    // here and false for NONE below. The buffer keeps 1234 from the call before in both cases.
    EXPECT_TRUE(PrfQueryProfileData(h, "APP", "EMPTY", buf, &len));
    EXPECT_EQ(len, 0u);

    len = 4;
    EXPECT_FALSE(PrfQueryProfileData(h, "APP", "NONE", buf, &len));
    EXPECT_EQ(len, 0u);
    EXPECT_EQ(std::string(buf), "1234-");
}

TEST_F(Profile, NullDataDeletesAKeyAndNullKeyTheApplication) {
    HINI h = Open();
    Write(h, "APP", "A", "1");
    Write(h, "APP", "B", "2");
    Write(h, "GONE", "A", "3");
    EXPECT_TRUE(PrfWriteProfileData(h, "APP", "A", nullptr, 0));
    // With a null key the whole application goes, so GONE leaves no header behind in the file.
    EXPECT_TRUE(PrfWriteProfileData(h, "GONE", nullptr, nullptr, 0));
    EXPECT_TRUE(PrfWriteProfileData(h, "NEVER", "X", nullptr, 0));  // nothing to delete is fine
    EXPECT_TRUE(PrfCloseProfile(h));
    EXPECT_EQ(ReadAll(file_), "[APP]\nB = hex:32\n");
    h = Open();
    EXPECT_TRUE(PrfWriteProfileData(h, "APP", "B", nullptr, 0));  // the last key takes the application along
    EXPECT_EQ(Query(h, "APP", nullptr), "<missing>");
    EXPECT_TRUE(PrfCloseProfile(h));
    EXPECT_EQ(ReadAll(file_), "");
}

TEST_F(Profile, BadHandlesAndArgumentsFailCleanly) {
    HINI h = Open();
    // Closed without a write, so no file comes of it, which the last check of this test counts on.
    // The handle then serves as the stale one in the loop.
    ASSERT_TRUE(PrfCloseProfile(h));
    char buf[4];
    ULONG len = sizeof buf;
    for (HINI bad : {HINI(NULLHANDLE), h /* stale */, HINI(0x31FF0001), HINI(0x13010001) /* other kind */}) {
        EXPECT_FALSE(PrfQueryProfileData(bad, "A", "K", buf, &len));
        EXPECT_EQ(pm::TakeLastError(), MAKEERRORID(SEVERITY_ERROR, PMERR_INVALID_INI_FILE_HANDLE));
        EXPECT_FALSE(PrfQueryProfileSize(bad, "A", "K", &len));
        EXPECT_FALSE(PrfWriteProfileData(bad, "A", "K", "x", 1));
        EXPECT_EQ(pm::TakeLastError(), MAKEERRORID(SEVERITY_ERROR, PMERR_INVALID_INI_FILE_HANDLE));
        EXPECT_FALSE(PrfCloseProfile(bad));
    }
    EXPECT_EQ(PrfOpenProfile(NULLHANDLE, nullptr), NULLHANDLE);
    EXPECT_EQ(PrfOpenProfile(NULLHANDLE, ""), NULLHANDLE);

    h = Open();
    EXPECT_FALSE(PrfQueryProfileData(h, "A", "K", buf, nullptr));
    len = 4;
    EXPECT_FALSE(PrfQueryProfileData(h, "A", "K", nullptr, &len));
    EXPECT_FALSE(PrfWriteProfileData(h, nullptr, "K", "x", 1));
    EXPECT_FALSE(PrfWriteProfileData(h, "", "K", "x", 1));
    EXPECT_FALSE(PrfWriteProfileData(h, "A", "", "x", 1));
    // Taken after three refused writes in a row, so it is the error of the last one, with the
    // empty key.
    EXPECT_EQ(pm::TakeLastError(), MAKEERRORID(SEVERITY_ERROR, PMERR_INVALID_PARAMETERS));
    EXPECT_FALSE(fs::exists(file_));
}

TEST_F(Profile, RelativeNameStaysInTheFolderOfTheOpen) {
    fs::path before = fs::current_path();
    // The program's folder differs between the open and the close. The full path has to be settled
    // at the open: worked out at the close, the name would lead to /rel.ini. The old folder is set
    // again at the end, as it holds for the whole process and so for the tests that follow.
    fs::current_path(dir_);
    HINI h = PrfOpenProfile(NULLHANDLE, "rel.ini");
    fs::current_path("/");
    EXPECT_TRUE(Write(h, "A", "K", "v"));
    EXPECT_TRUE(PrfCloseProfile(h));
    fs::current_path(before);
    EXPECT_TRUE(fs::exists(dir_ / "rel.ini"));
}

TEST_F(Profile, DamagedFileIsUsedAsFarAsReadableAndKeptAsBak) {
    struct Case {
        const char* what;
        std::string bytes;
        std::string keptValue;  // of APP/GOOD, or "<missing>"
    } cases[] = {
        {"truncated", "[APP]\nGOOD = hex:01 00 00 00\nPATTERN = hex:02 0", std::string("\x01\0\0\0", 4)},
        {"edited badly", "[APP]\nGOOD = hex:05\nPATTERN = 2\n", "\x05"},
        {"binary", std::string("\x7f" "ELF\x02\x01\x01\0\0\0\0\n\xff\xfe[", 16), "<missing>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        file_ = dir_ / (std::string(c.what) + ".ini");  // each problem is told once per file
        WriteFile(file_, c.bytes);
        ::testing::internal::CaptureStderr();
        HINI h = Open();
        EXPECT_EQ(Query(h, "APP", "GOOD"), c.keptValue);
        EXPECT_TRUE(Write(h, "APP", "NEW", "n"));
        // A second change before the close: the file is replaced once, with the later value, and
        // the backup must hold the bytes from before both.
        EXPECT_TRUE(Write(h, "APP", "NEW", "m"));
        EXPECT_TRUE(PrfCloseProfile(h));
        EXPECT_TRUE(Save("APP", "LATER", "l"));
        std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find("not understood"), std::string::npos) << err;
        EXPECT_NE(err.find("kept as " + pm::Printable(file_.string() + ".bak")), std::string::npos) << err;
        EXPECT_EQ(ReadAll(file_.string() + ".bak"), c.bytes);  // the later save did not overwrite it

        pm::prf::ParseResult now = pm::prf::Parse(ReadAll(file_));
        // What could not be read lives on in the backup alone; the new file is written from the
        // content understood, so no bad line is left in it.
        EXPECT_EQ(now.badLines, 0u);
        EXPECT_EQ(now.content["APP"]["NEW"], "m");
        if (c.keptValue != "<missing>") {
            EXPECT_EQ(now.content["APP"]["GOOD"], c.keptValue);
        }
    }
}

// A file of the limit's size is read; one byte more is refused.
TEST_F(Profile, FileOfTheLimitIsReadOneByteMoreIsRefusedAndLeftAlone) {
    // A sound profile filled up to the limit with one long comment line. One more # changes
    // nothing in its meaning, so when K goes missing below it is the size that did it.
    std::string most = "[APP]\nK = hex:01\n#";
    most += std::string(pm::prf::kMaxFileBytes - most.size(), '#');
    WriteFile(file_, most);
    HINI read = Open();
    EXPECT_EQ(Query(read, "APP", "K"), "\x01");
    EXPECT_TRUE(PrfCloseProfile(read));

    std::string huge = most + "#";
    WriteFile(file_, huge);
    ::testing::internal::CaptureStderr();
    HINI h = Open();
    EXPECT_EQ(Query(h, "APP", "K"), "<missing>");
    // Refused at once, unlike a write to a file that does not exist yet: taking it would mean
    // replacing a file that was not read. Two refused writes and a query still give one line on
    // stderr, as the exact comparison shows.
    EXPECT_FALSE(Write(h, "APP", "K", "x"));
    EXPECT_FALSE(Write(h, "APP", "L", "y"));
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, "profile " + file_.string() + ": larger than 4 MiB, so not a profile; not read and left as it is\n");
    EXPECT_EQ(ReadAll(file_), huge);
    EXPECT_FALSE(fs::exists(file_.string() + ".bak"));
}

// Writes half of what it is given, then runs out of space.
ssize_t HalfThenFull(int fd, const void* data, size_t size) {
    // Kept from call to call, so odd calls write and even calls fail. The first returns a short
    // count, 201 for 400 bytes, which makes the caller come back for the rest and meet the full
    // disk with part of the data already written.
    static bool wroteHalf = false;
    wroteHalf = !wroteHalf;
    if (!wroteHalf) {
        errno = ENOSPC;
        return -1;
    }
    return ::write(fd, data, size / 2 + 1);
}

TEST_F(Profile, WriteFailingMidwayLeavesTheOldFile) {
    ASSERT_TRUE(Save("APP", "K", std::string(100, 'a')));
    std::string before = ReadAll(file_);
    HINI h = Open();
    EXPECT_TRUE(Write(h, "APP", "K", std::string(100, 'b')));
    // Set after the write, which touches memory alone, and taken back right after the close, so
    // that just this one save fails.
    pm::prf::testing::SetWriteFunction(HalfThenFull);
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(PrfCloseProfile(h));
    std::string err = ::testing::internal::GetCapturedStderr();
    pm::prf::testing::SetWriteFunction(nullptr);
    EXPECT_EQ(pm::TakeLastError(), MAKEERRORID(SEVERITY_ERROR, PMERR_INI_WRITE_FAIL));
    EXPECT_NE(err.find("not saved: cannot write"), std::string::npos) << err;
    // Unchanged to the last byte although part of the new data went out: that part went to a
    // temporary file, which must not take the profile's place and is removed when the write fails.
    EXPECT_EQ(ReadAll(file_), before);
    EXPECT_TRUE(Leftovers().empty());

    WriteFile(file_.string() + ".tmp", "left by a writer that died");  // does not block the next save
    EXPECT_TRUE(Save("APP", "K", "c"));
    h = Open();
    EXPECT_EQ(Query(h, "APP", "K"), "c");
    PrfCloseProfile(h);
    // The leftover planted above has .tmp in its name too, so an empty list also means the save
    // cleared it away.
    EXPECT_TRUE(Leftovers().empty());
}

// The temporary file and the backup beside a profile of the longest name a
// file system takes fit there too.
TEST_F(Profile, TheLongestNamesAreSaved) {
    for (const bool damaged : {false, true}) {
        SCOPED_TRACE(damaged ? "damaged" : "sound");
        // 251 letters and .ini make 255 bytes, the most a name may have on the usual Linux file
        // systems, so adding .bak or .tmp would not fit. The backup is expected with .bak in place
        // of .ini, again 255. The two rounds use different letters and so different files.
        file_ = dir_ / (std::string(251, damaged ? 'd' : 's') + ".ini");
        if (damaged) WriteFile(file_, "[APP]\ndamage\n");
        ::testing::internal::CaptureStderr();
        EXPECT_TRUE(Save("APP", "K", "v"));
        std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(pm::prf::Parse(ReadAll(file_)).content["APP"]["K"], "v") << err;
        if (damaged) {
            const fs::path backup = dir_ / (std::string(251, 'd') + ".bak");
            EXPECT_EQ(ReadAll(backup), "[APP]\ndamage\n");
            EXPECT_NE(err.find("kept as " + backup.string()), std::string::npos) << err;
        }
    }
    EXPECT_TRUE(Leftovers().empty());
}

TEST_F(Profile, SomethingElseUnderTheNameIsLeftAlone) {
    fs::create_directory(file_);
    fs::create_directory(file_ / "inside");
    ::testing::internal::CaptureStderr();
    HINI h = Open();
    EXPECT_EQ(Query(h, "APP", "K"), "<missing>");
    EXPECT_FALSE(Write(h, "APP", "K", "x"));
    // The refused write left nothing to save, so the close succeeds; in the test of the missing
    // folder the writes are taken and it is the close that fails.
    EXPECT_TRUE(PrfCloseProfile(h));
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, "profile " + file_.string() + ": not a regular file; left as it is\n");
    EXPECT_TRUE(fs::is_directory(file_ / "inside"));
}

TEST_F(Profile, MissingFolderIsToldOnceAndCallsJustReturn) {
    file_ = dir_ / "no-such-folder" / "test.ini";
    ::testing::internal::CaptureStderr();
    HINI h = Open();
    // A missing folder is no reason to refuse the handle. Query finds nothing, the writes go to
    // memory, and the trouble comes up once, when the close tries to save both.
    EXPECT_NE(h, NULLHANDLE);
    EXPECT_EQ(Query(h, "APP", "K"), "<missing>");
    EXPECT_TRUE(Write(h, "APP", "K", "1"));
    EXPECT_TRUE(Write(h, "APP", "L", "2"));
    EXPECT_FALSE(PrfCloseProfile(h));
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, "profile " + file_.string() + ": not saved: cannot open its folder " +
                       (dir_ / "no-such-folder").string() + ": No such file or directory\n");
}

// Runs in a child process of a death test, as nobody when the tests run as root,
// since root writes into read-only folders anyway.
void ReadOnlyFolderScenario(const fs::path& dir, const fs::path& file) {
    // The group goes first, since a process that has given up root may no longer change it. The
    // exit codes from 10 on say which step went wrong; 0 means that reading worked, the writes
    // were taken and the close failed.
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(10);
    HINI h = PrfOpenProfile(NULLHANDLE, file.c_str());
    char buf[4] = {};
    ULONG len = sizeof buf;
    if (!PrfQueryProfileData(h, "APP", "K", buf, &len) || len != 1 || buf[0] != 'k') _exit(11);
    if (!PrfWriteProfileData(h, "APP", "K", "new", 3)) _exit(12);
    if (!PrfWriteProfileData(h, "APP", "L", "new", 3)) _exit(13);
    if (PrfCloseProfile(h)) _exit(14);
    _exit(0);
}

TEST_F(Profile, ReadOnlyFolderIsReadButNotWritten) {
    ASSERT_TRUE(Save("APP", "K", "k"));
    std::string before = ReadAll(file_);
    // Mode 0555 for the folder and 0644 for the file: mkdtemp makes folders open to their owner
    // alone, so the other user needs these rights to reach and read the file.
    fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                              fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    fs::permissions(file_, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                               fs::perms::others_read);
    // This style starts the test program again for the child instead of only forking, so what
    // stands before EXPECT_EXIT runs there as well and has to bear being repeated.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(ReadOnlyFolderScenario(dir_, file_), ::testing::ExitedWithCode(0),
                "^profile [^\n]*: not saved: cannot create [^\n]*Permission denied\n$");
    EXPECT_EQ(ReadAll(file_), before);
}

TEST_F(Profile, TwoProcessesSavingAtOnceKeepBothKeys) {
    ASSERT_TRUE(Save("APP", "START", "s"));
    const int kRounds = 200;
    pid_t children[2];
    for (int c = 0; c < 2; ++c) {
        children[c] = fork();
        ASSERT_GE(children[c], 0);
        if (children[c] == 0) {
            std::string key = "KEY" + std::to_string(c);
            bool ok = true;
            // Each save rewrites the whole file, so reading, merging and replacing must be one
            // step under the lock: otherwise one process would put back a file without the other's
            // newest key. The number differs each round, so the last one, 200, shows that no late
            // save was lost.
            for (int i = 1; i <= kRounds; ++i) ok &= Save("APP", key.c_str(), Le32(i));
            _exit(ok ? 0 : 1);
        }
    }
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    pm::prf::ParseResult r = pm::prf::Parse(ReadAll(file_));
    EXPECT_EQ(r.badLines, 0u);
    EXPECT_EQ(r.content["APP"]["START"], "s");
    EXPECT_EQ(r.content["APP"]["KEY0"], Le32(kRounds));
    EXPECT_EQ(r.content["APP"]["KEY1"], Le32(kRounds));
    // A backup would mean that one process had met the file half written and taken it for damaged.
    EXPECT_FALSE(fs::exists(file_.string() + ".bak"));
    EXPECT_TRUE(Leftovers().empty());
}

// How many of this process's lock requests wait for the folder's lock, as
// the kernel lists them ("-> FLOCK ADVISORY WRITE PID MAJOR:MINOR:INODE ..."),
// blocked requests of abandoned waits among them: a wait the test sees
// instead of one it guesses the length of. The whole device and inode, as
// another file system has the same inode numbers.
int LockWaiters(const fs::path& folder) {
    struct stat st {};
    // Below any count the caller waits for, so a folder that cannot be looked at reads as no
    // waiter yet, and the caller's deadline ends the loop.
    if (::stat(folder.c_str(), &st) != 0) return -1;
    char file[64];
    std::snprintf(file, sizeof file, "%02x:%02x:%llu", major(st.st_dev), minor(st.st_dev),
                  static_cast<unsigned long long>(st.st_ino));
    const std::string pid = std::to_string(::getpid());
    std::ifstream locks("/proc/locks");
    int waiting = 0;
    for (std::string line; std::getline(locks, line);) {
        std::istringstream fields(line);
        std::vector<std::string> f{std::istream_iterator<std::string>(fields), {}};
        // The fields count from the line's number: \"1: -> FLOCK ADVISORY WRITE 1234 08:01:5678 0
        // EOF\" has the arrow in f[1], the process in f[5] and the file in f[6]. A lock that is
        // held has no arrow, so its f[1] is FLOCK and it is not counted. The size is tested first,
        // which keeps short lines from being read past their end.
        waiting += f.size() > 6 && f[1] == "->" && f[2] == "FLOCK" && f[5] == pid && f[6] == file;
    }
    return waiting;
}

// A holder that goes on saving the file is alive, only busy: it is waited
// for past one wait, and the save then keeps what it wrote.
TEST_F(Profile, FolderHolderThatKeepsSavingIsWaitedFor) {
    ASSERT_TRUE(Save("APP", "OLD", "o"));
    int holder = ::open(dir_.c_str(), O_RDONLY | O_DIRECTORY);  // a lock of its own, as another process's
    // A flock belongs to the opening of the folder and not to the process, so the save meets it as
    // a stranger's although both run in this process.
    ASSERT_EQ(::flock(holder, LOCK_EX), 0);
    auto busy = std::async(std::launch::async, [&] {
        // saves again and again, as another instance would, until the save has waited twice, then lets go
        int saves = 0, waits = 0;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while ((waits = LockWaiters(dir_)) < 2 && std::chrono::steady_clock::now() < deadline) {
            pm::prf::Content c{{"APP", {{"OLD", "o"}, {"OTHER", std::to_string(++saves)}}}};
            std::ofstream(dir_ / "other.tmp") << pm::prf::Serialize(c);
            // The rename puts a complete file in place in one step, so the waiting save cannot
            // find half of one. OTHER counts up, which makes each version differ from the last.
            fs::rename(dir_ / "other.tmp", file_);
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        // as seen then: a wait given up and the next not yet asked for list one
        EXPECT_GE(waits, 2) << "the save did not wait again";
        ::close(holder);
        return saves;
    });
    ::testing::internal::CaptureStderr();
    EXPECT_TRUE(Save("APP", "A", "1"));
    const int saves = busy.get();
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");  // saved under the lock
    pm::prf::ParseResult r = pm::prf::Parse(ReadAll(file_));
    // OTHER must be the holder's last number: the save has to read the file again after it gets
    // the lock, or an older count would come back.
    EXPECT_EQ(r.content["APP"], (pm::prf::Keys{{"A", "1"}, {"OLD", "o"}, {"OTHER", std::to_string(saves)}}));
}

// Only one of the two keys changes, as when only the background was chosen:
// the save still waits once, and says so with the time it waited.
TEST_F(Profile, FolderLockedByAnotherProcessDelaysTheSaveOnceAndSaysSo) {
    HINI h = Open();
    ASSERT_TRUE(Write(h, "APP", "A", "1") && Write(h, "APP", "B", "2") && PrfCloseProfile(h));
    int holder = ::open(dir_.c_str(), O_RDONLY | O_DIRECTORY);  // a lock of its own, as another process's
    ASSERT_EQ(::flock(holder, LOCK_EX), 0);
    ::testing::internal::CaptureStderr();
    const auto start = std::chrono::steady_clock::now();
    // Saved on another thread, so that this one can stop waiting after 10 s and fail instead of
    // hanging.
    auto saving = std::async(std::launch::async, [&] {
        HINI h = Open();
        return Write(h, "APP", "A", "1") && Write(h, "APP", "B", "3") && PrfCloseProfile(h);
    });
    bool ended = saving.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    const auto took = std::chrono::steady_clock::now() - start;
    ::close(holder);  // lets a save that waits for good go on, so the test ends either way
    EXPECT_TRUE(ended) << "still waiting for the lock after 10 s";
    EXPECT_TRUE(saving.get());
    std::string err = ::testing::internal::GetCapturedStderr();
    std::smatch m;
    const std::regex line("profile " + file_.string() +
                          ": another process kept its folder locked for ([0-9]+) ms; saved without the lock\n");
    // The pattern must match all of stderr, so one line is all there may be: a wait for each key
    // would give two.
    ASSERT_TRUE(std::regex_match(err, m, line)) << err;
    const long waited = std::stol(m[1]);
    EXPECT_GE(waited, pm::prf::FolderLock::kWaitMs);
    // The time told lies between the shortest wait allowed and the time measured around the whole
    // save, which includes the wait.
    EXPECT_LE(waited, std::chrono::duration_cast<std::chrono::milliseconds>(took).count());
    pm::prf::ParseResult r = pm::prf::Parse(ReadAll(file_));
    EXPECT_EQ(r.badLines, 0u);
    EXPECT_EQ(r.content["APP"], (pm::prf::Keys{{"A", "1"}, {"B", "3"}}));
    EXPECT_TRUE(Leftovers().empty());
    ::testing::internal::CaptureStderr();
    EXPECT_TRUE(Save("APP", "C", "3"));  // once the lock is free it is taken again
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_TRUE(Leftovers().empty());
}

// Where no thread can be started to wait for the lock (a user at the limit
// of processes), the lock is tried now and then instead, as long.
TEST_F(Profile, FolderLockIsWaitedForWithoutAThreadToo) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to run as a user bound by a process limit";
    ::chmod(dir_.c_str(), 0777);
    int holder = ::open(dir_.c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_EQ(::flock(holder, LOCK_EX), 0);
    // Beside the folder and not in it: removing the folder does not take it along, so the test
    // deletes it itself.
    const std::string errFile = dir_.string() + ".err";
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const rlimit one{1, 1};
        // The change of user comes before the limit because root is not bound by it. The process
        // itself already uses up the one allowed, so starting a thread fails.
        if (setgid(65534) != 0 || setuid(65534) != 0 || setrlimit(RLIMIT_NPROC, &one) != 0) _exit(10);
        if (!freopen(errFile.c_str(), "w", stderr)) _exit(11);
        _exit(Save("APP", "K", "v") ? 0 : 12);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ::close(holder);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    const std::string err = ReadAll(errFile);
    fs::remove(errFile);
    // Just the first digit is compared, as the exact number of milliseconds differs from run to
    // run.
    EXPECT_NE(err.find("kept its folder locked for 1"), std::string::npos) << err;
    EXPECT_EQ(pm::prf::Parse(ReadAll(file_)).content["APP"]["K"], "v");
}

TEST_F(Profile, HandEditsAreReadAsFarAsTheyMatch) {
    struct Case {
        const char* what;
        std::string text;
        std::string value;  // of APP/K before the write
        std::string line;   // on stderr, after the path
        std::string after;  // the file after writing APP/K = "2"
    } cases[] = {
        {"a byte-order mark", "\xEF\xBB\xBF[APP]\nK = hex:01\n", "\x01", "", "[APP]\nK = hex:32\n"},
        {"the section in another case", "[app]\nK = hex:01\n", "<missing>",
         "[app] is not read as [APP]: names must match in case; left as it is",
         "[APP]\nK = hex:32\n\n[app]\nK = hex:01\n"},
        {"the key in another\ncase", "[APP]\nk = hex:01\n", "<missing>",
         "[APP] k is not read as K: names must match in case; left as it is", "[APP]\nK = hex:32\nk = hex:01\n"},
        {"both in another case, beside the right one", "[APP]\nL = hex:03\n[App]\nk = hex:01\n", "<missing>",
         "[App] is not read as [APP]: names must match in case; left as it is",
         "[APP]\nK = hex:32\nL = hex:03\n\n[App]\nk = hex:01\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        file_ = dir_ / (std::string(c.what) + ".ini");  // each problem is told once per file
        WriteFile(file_, c.text);
        ::testing::internal::CaptureStderr();
        HINI h = Open();
        EXPECT_EQ(Query(h, "APP", "K"), c.value);
        EXPECT_EQ(Query(h, "APP", "K"), c.value);  // told once
        EXPECT_TRUE(Write(h, "APP", "K", "2"));
        EXPECT_TRUE(PrfCloseProfile(h));
        std::string err = ::testing::internal::GetCapturedStderr();
        // One file name holds a line break, so the path is expected in the form Printable gives
        // it; the count below then finds one line end, the message's own.
        EXPECT_EQ(err, c.line.empty() ? "" : "profile " + pm::Printable(file_.string()) + ": " + c.line + "\n");
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), c.line.empty() ? 0 : 1) << "a name is shown on one line";
        // The names in the wrong case stay beside the new ones. They sort by byte value, capitals
        // first: K (4B) before k (6B), and [APP] before [App] before [app]. The byte-order mark is
        // gone after the save.
        EXPECT_EQ(ReadAll(file_), c.after);
    }
}

// Another user's files and links exist only when the tests run as root; the
// cases that need them say so when they cannot run.
constexpr uid_t kOtherUser = 65534;
// Prints a line instead of skipping by GTEST_SKIP, which would end the whole test: the caller
// leaves out one case and goes on with the rest.
bool CanGiveAway(const char* what) {
    if (geteuid() == 0) return true;
    std::printf("[ SKIPPED  ] %s: needs root to give a file to another user\n", what);
    return false;
}

TEST_F(Profile, LinkIsFollowedOnlyWhenItsLinksAndItsFileAreTrusted) {
    const std::string kStored = "[APP]\nK = hex:01\n";
    struct Case {
        const char* what;
        std::function<void(const fs::path& link)> make;  // makes the link and what it leads to
        fs::path target;                                  // the file at its end
        bool followed;
        bool needsOtherUser;
    } cases[] = {
        {"own link to own file", [&](const fs::path& l) { fs::create_symlink("own.ini", l); }, "own.ini", true, false},
        {"own link to own file in another folder",
         [&](const fs::path& l) { fs::create_symlink(dir_ / "sub" / "own.ini", l); }, "sub/own.ini", true, false},
        {"own link to another user's file",
         [&](const fs::path& l) {
             fs::create_symlink("theirs.ini", l);
             // chown follows links and is given the target here; the cases with another user's
             // link use lchown, which changes the link itself and leaves the file's owner alone.
             ASSERT_EQ(::chown((dir_ / "theirs.ini").c_str(), kOtherUser, kOtherUser), 0);
         },
         "theirs.ini", false, true},
        // a root-owned 0640 file behind another user's link: the copy of /etc/shadow
        {"another user's link to a root file",
         [&](const fs::path& l) {
             fs::create_symlink("root.ini", l);
             ::chmod((dir_ / "root.ini").c_str(), 0640);
             ASSERT_EQ(::lchown(l.c_str(), kOtherUser, kOtherUser), 0);
         },
         "root.ini", false, true},
        {"own link through another user's link",
         [&](const fs::path& l) {
             // Three steps, test.ini to middle to own.ini, of which just the middle one is another
             // user's: looking at the first link and the last file alone would let it pass.
             fs::create_symlink("own.ini", dir_ / "middle");
             ASSERT_EQ(::lchown((dir_ / "middle").c_str(), kOtherUser, kOtherUser), 0);
             fs::create_symlink("middle", l);
         },
         "own.ini", false, true},
        {"own link to nothing", [&](const fs::path& l) { fs::create_symlink("nothing.ini", l); }, "nothing.ini",
         false, false},
        {"own link through another user's folder link in a sticky folder all may write to",
         [&](const fs::path& l) {
             fs::create_directory(dir_ / "tmp");
             ::chmod((dir_ / "tmp").c_str(), 01777);
             fs::create_symlink(dir_ / "sub", dir_ / "tmp" / "into");
             ASSERT_EQ(::lchown((dir_ / "tmp" / "into").c_str(), kOtherUser, kOtherUser), 0);
             // The link and the file at its end are the tester's own; the other user's link is a
             // folder on the way, so the folders in a link's path have to be looked at as well.
             fs::create_symlink(dir_ / "tmp" / "into" / "own.ini", l);
         },
         "sub/own.ini", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.needsOtherUser && !CanGiveAway(c.what)) continue;
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "sub");
        const fs::path link = dir_ / "test.ini", target = dir_ / c.target;
        // Comes before make, which changes owner and mode of the target in some cases. The link to
        // nothing gets no target, so that it leads nowhere.
        if (c.target != "nothing.ini") WriteFile(target, kStored);
        c.make(link);
        ::testing::internal::CaptureStderr();
        HINI h = Open();
        std::string value = Query(h, "APP", "K");
        bool wrote = Write(h, "APP", "NEW", "n");
        EXPECT_TRUE(PrfCloseProfile(h));
        std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_TRUE(fs::is_symlink(link)) << "the link stays";
        if (c.followed) {
            EXPECT_EQ(value, "\x01");
            EXPECT_TRUE(wrote);
            EXPECT_EQ(err, "");
            // Read at the target's own path: together with the link still being a link, this shows
            // that the save replaced the file at the end and not the link.
            EXPECT_EQ(pm::prf::Parse(ReadAll(target)).content["APP"]["NEW"], "n");
        } else {
            EXPECT_EQ(value, "<missing>");
            EXPECT_FALSE(wrote);
            EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
            EXPECT_NE(err.find("left alone"), std::string::npos) << err;
            if (c.target == "nothing.ini") {
                EXPECT_FALSE(fs::exists(target)) << "nothing made at the end of a link to nothing";
            } else {
                EXPECT_EQ(ReadAll(target), kStored);
            }
            // A file left alone is not a damaged one, so no copy of it may turn up beside it
            // either.
            EXPECT_FALSE(fs::exists(target.string() + ".bak"));
        }
    }
}

TEST_F(Profile, BackupAndNewFileAreNoMoreOpenThanTheOriginal) {
    const bool other = CanGiveAway("the backup keeps another user's ownership");
    // The line without = is there to force a backup, so that one save makes both files whose
    // rights are checked.
    WriteFile(file_, "[APP]\nK = hex:01\ndamage\n");
    ::chmod(file_.c_str(), 0600);
    if (other) {
        ASSERT_EQ(::chown(file_.c_str(), kOtherUser, kOtherUser), 0);
    }
    const fs::path backup = file_.string() + ".bak";
    // An older backup with mode 0644: the new one must not take over these rights, or all could
    // read what was closed to them in the original.
    WriteFile(backup, "an older copy, open to all");
    ::chmod(backup.c_str(), 0644);
    ::testing::internal::CaptureStderr();
    EXPECT_TRUE(Save("APP", "K", "2"));
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(ReadAll(backup), "[APP]\nK = hex:01\ndamage\n");
    for (const fs::path& p : {file_, backup}) {
        SCOPED_TRACE(p.filename());
        struct stat st;
        ASSERT_EQ(::stat(p.c_str(), &st), 0);
        // The mask drops the file type and keeps the rights with the setuid, setgid and sticky
        // bits, so an extra bit there would fail the test too.
        EXPECT_EQ(st.st_mode & 07777, 0600u);
        EXPECT_EQ(st.st_uid, other ? kOtherUser : geteuid());
    }
}

TEST_F(Profile, AGroupThatCannotBeKeptGetsNoRights) {
    if (!CanGiveAway("a group the saver is not in")) return;
    // another user's 0640 file in root's group: that user may save it, but
    // cannot give the copies root's group, so the group they get must not read them
    WriteFile(file_, "[APP]\nK = hex:01\ndamage\n");
    // User 65534 may replace the file, as the folder is open to all, but is not allowed to hand a
    // file of its own to group 0.
    ASSERT_EQ(::chown(file_.c_str(), kOtherUser, 0), 0);
    ::chmod(file_.c_str(), 0640);
    ::chmod(dir_.c_str(), 0777);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (setgid(kOtherUser) != 0 || setuid(kOtherUser) != 0) _exit(10);
        if (!freopen((dir_.string() + ".err").c_str(), "w", stderr)) _exit(12);
        HINI h = PrfOpenProfile(NULLHANDLE, file_.c_str());
        _exit(PrfWriteProfileData(h, "APP", "K", "2", 1) && PrfCloseProfile(h) ? 0 : 11);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    const std::string err = ReadAll(dir_.string() + ".err");
    fs::remove(dir_.string() + ".err");
    // Expected twice, once for the backup and once for the new file, since both are made by the
    // saver and both lose the group. 0640 becomes 0600: the read right was meant for group 0 and
    // must not pass to group 65534.
    const std::string lost = "could not keep its group 0: it now belongs to group 65534, mode 0600 (was 0640)";
    EXPECT_NE(err.find("kept as " + file_.string() + ".bak, but " + lost + "\n"), std::string::npos) << err;
    EXPECT_NE(err.find(": saved, but " + lost + "\n"), std::string::npos) << err;
    for (const fs::path& p : {file_, fs::path(file_.string() + ".bak")}) {
        SCOPED_TRACE(p.filename());
        struct stat st;
        ASSERT_EQ(::stat(p.c_str(), &st), 0);
        EXPECT_EQ(st.st_uid, kOtherUser);
        EXPECT_NE(st.st_gid, 0u);
        EXPECT_EQ(st.st_mode & 07777, 0600u);
    }
}

}  // namespace
