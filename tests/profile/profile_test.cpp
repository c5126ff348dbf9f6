/*
 * Takes the settings through a real profile file and checks both the file's text and the fields of
 * record_. Start fills record_ from kaldovir.ini in the current folder, a test changes fields and
 * calls SaveProfile, and End finishes the run so that the file can be compared or read by another
 * Start. The tests share record_ and the process's current folder, and as the file name is
 * relative, a change of folder means another file. Several failures are judged by the warnings
 * caught from standard error.
 */
#include <sys/wait.h>

#include <algorithm>
#include <cstring>
#include <iostream>

#include "core/profile.h"
#include "folder_fixture.h"
#include "pmhost.h"
#include "prf/profile_end.h"

namespace {

class Settings : public InFreshFolder {
protected:
    void SetUp() override {
        InFreshFolder::SetUp();
        // The warnings go where the program shows them; the tests read them there.
        pm::host::SetWarningSink([](std::string_view line) { std::cerr << line << '\n'; });
    }
    void TearDown() override {
        End();
        InFreshFolder::TearDown();
    }
    // What InitProgram does before the settings are read.
    void Start() {
        // Clearing the record makes a second Start a real check: the 3, 2 and 4 of the first test
        // can then come only from the file.
        record_ = PRGDATA{};
        std::strcpy(record_.szAppName, "KALDOVIR");
        record_.pszIniFile = const_cast<PSZ>("kaldovir.ini");
        record_.hini = PrfOpenProfile(record_.hab, record_.pszIniFile);
        ReadProfile();
    }
    // The program ends: what it saved reaches the file.
    static void End() { pm::prf::EndOfProgram(); }
};

TEST_F(Settings, FirstRunStartsAtZeroAndSavingKeepsAll) {
    Start();
    EXPECT_EQ(record_.lPattern, 0);
    EXPECT_EQ(record_.lBackground, 0);
    EXPECT_EQ(record_.lLineColor, 0);
    record_.lPattern = 3;
    record_.lBackground = 2;
    record_.lLineColor = 4;
    SaveProfile();
    End();
    // Each LONG is written as four bytes, low byte first, so 3 becomes 03 00 00 00, and the keys
    // stand in alphabetical order.
    EXPECT_EQ(ReadAll("kaldovir.ini"),
              "[KALDOVIR]\nBACKGROUND = hex:02 00 00 00\nLINECOLOUR = hex:04 00 00 00\nPATTERN = hex:03 00 00 00\n");
    Start();
    EXPECT_EQ(record_.lPattern, 3);
    EXPECT_EQ(record_.lBackground, 2);
    EXPECT_EQ(record_.lLineColor, 4);
}

// Settings the command line chose are left as stored; the others are saved.
TEST_F(Settings, SettingsKeptAsStoredAreNotWritten) {
    WriteFile("kaldovir.ini", "[KALDOVIR]\nBACKGROUND = hex:01 00 00 00\nPATTERN = hex:02 00 00 00\n");
    Start();
    record_.lPattern = 7;
    record_.lBackground = 4;
    record_.lLineColor = 3;
    // PATTERN stays 2 although the record says 7, and LINECOLOUR, which the file lacks, is not
    // added. BACKGROUND has no flag and goes from 1 to 4.
    record_.flKeepStored = KS_PATTERN | KS_LINECOLOR;
    SaveProfile();
    End();
    EXPECT_EQ(ReadAll("kaldovir.ini"), "[KALDOVIR]\nBACKGROUND = hex:04 00 00 00\nPATTERN = hex:02 00 00 00\n");
}

TEST_F(Settings, ValuesOutsideTheRangesComeBackAsTheyAre) {
    Start();
    record_.lPattern = -1;
    record_.lBackground = 0x12345678;
    SaveProfile();
    End();
    EXPECT_NE(ReadAll("kaldovir.ini").find("BACKGROUND = hex:78 56 34 12\nLINECOLOUR = hex:00 00 00 00\nPATTERN = hex:ff ff ff ff\n"),
              std::string::npos);
    Start();
    EXPECT_EQ(record_.lPattern, -1);
    EXPECT_EQ(record_.lBackground, 0x12345678);
}

TEST_F(Settings, ShortAndLongValuesFillAtMostTheField) {
    // 02 01 reads as 0x02 + 0x01 * 256 = 0x0102. The 09 bytes lie past the four of a LONG and must
    // not reach whatever follows the field.
    WriteFile("kaldovir.ini", "[KALDOVIR]\nPATTERN = hex:02 01\nBACKGROUND = hex:04 00 00 00 09 09 09 09 09\n");
    Start();
    EXPECT_EQ(record_.lPattern, 0x0102);  // two bytes copied over the zero default
    EXPECT_EQ(record_.lBackground, 4);    // the first four of nine
}

// A value broken off inside a byte, as in 01 0, is dropped whole and leaves 0. A line with a colon
// for the equals sign is passed over, and the line after it is still read.
TEST_F(Settings, DamagedFilesGiveWhatIsReadableAndAreKeptAsBak) {
    struct Case {
        const char* what;
        // The binary case holds zero bytes, which would end a C string, so its length of 16 is
        // given.
        std::string bytes;
        LONG pattern, background;
    } cases[] = {
        {"truncated", "[KALDOVIR]\nPATTERN = hex:02 00 00 00\nBACKGROUND = hex:01 0", 2, 0},
        {"damaged", "[KALDOVIR]\nPATTERN: 2\nBACKGROUND = hex:04 00 00 00\n", 0, 4},
        {"binary", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile("kaldovir.ini", c.bytes);
        ::testing::internal::CaptureStderr();
        Start();
        EXPECT_EQ(record_.lPattern, c.pattern);
        EXPECT_EQ(record_.lBackground, c.background);
        SaveProfile();
        End();
        // The capture spans Start to End, so the warning counts whether it comes on reading or on
        // saving.
        std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find("kaldovir.ini.bak"), std::string::npos) << err;
        EXPECT_EQ(ReadAll("kaldovir.ini.bak"), c.bytes);
        Start();  // the new file holds both again
        EXPECT_EQ(record_.lPattern, c.pattern);
        EXPECT_EQ(record_.lBackground, c.background);
        std::filesystem::remove("kaldovir.ini.bak");
        End();
        // the next case starts in a folder of its own, since a problem is told once per file
        std::filesystem::create_directory(c.what);
        std::filesystem::current_path(c.what);
    }
}

TEST_F(Settings, HugeFileIsLeftUntouchedAndDefaultsAreUsed) {
    // 5 << 20 blanks are 5 MiB, above the 4 MiB the warning names, behind a line that is valid in
    // itself.
    std::string huge = "[KALDOVIR]\nPATTERN = hex:02 00 00 00\n" + std::string(5 << 20, ' ');
    WriteFile("kaldovir.ini", huge);
    ::testing::internal::CaptureStderr();
    Start();
    record_.lPattern = 1;
    SaveProfile();
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("larger than 4 MiB"), std::string::npos) << err;
    EXPECT_EQ(ReadAll("kaldovir.ini"), huge);
}

TEST_F(Settings, NoProfileHandleChangesNothing) {
    record_.lPattern = 2;
    record_.lBackground = 3;
    record_.hini = NULLHANDLE;  // as after a failed open
    ReadProfile();
    SaveProfile();
    EXPECT_EQ(record_.lPattern, 2);
    EXPECT_EQ(record_.lBackground, 3);
    EXPECT_FALSE(std::filesystem::exists("kaldovir.ini"));
}

TEST_F(Settings, MissingFolderGoesOnWithDefaults) {
    std::filesystem::create_directory("gone");
    std::filesystem::current_path("gone");
    // Linux lets a process delete its current folder; it then stands in one without a name, where
    // no file can be created.
    std::filesystem::remove(dir_ / "gone");  // the current folder itself is deleted
    ::testing::internal::CaptureStderr();
    Start();
    record_.lPattern = 1;
    SaveProfile();
    End();
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(record_.lBackground, 0);
    EXPECT_NE(err.find("not saved"), std::string::npos) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
}

TEST_F(Settings, ReadOnlyFolderStillGivesTheStoredSettings) {
    Start();
    record_.lPattern = 2;
    record_.lBackground = 1;
    SaveProfile();
    End();
    std::string before = ReadAll("kaldovir.ini");
    // This replaces the whole mode, so the write bits go. Others need read and execute because the
    // child may run as a user who does not own the folder.
    std::filesystem::permissions(".", std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec |
                                          std::filesystem::perms::others_read | std::filesystem::perms::others_exec);
    // Only the child gives up its rights, for good; the parent keeps its own for the checks and
    // the cleanup. Exit code 10 means the rights could not be dropped, 11 that the stored values
    // were not read.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // root writes into read-only folders anyway
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(10);
        Start();
        if (record_.lPattern != 2 || record_.lBackground != 1) _exit(11);
        record_.lPattern = 3;
        SaveProfile();
        // std::exit runs the exit handlers, which _exit would skip, so the save at the end is
        // really tried.
        std::exit(0);  // the save at the program's end fails, and says so
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(ReadAll("kaldovir.ini"), before);
}

}  // namespace
