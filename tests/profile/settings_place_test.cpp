// Where the settings live: the user's configuration folder as the XDG rules
// have it, or a kaldovir.ini an earlier version left in the current folder;
// the folders on the way made owner-only when the choice is saved.
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstring>
#include <iostream>
#include <optional>

#include "core/profile.h"
#include "folder_fixture.h"
#include "pmhost.h"

namespace {

// The environment belongs to the whole process, so what a test does to XDG_CONFIG_HOME would reach
// the tests after it; SetUp notes the values and TearDown puts them back.
class SettingsPlace : public InFreshFolder {
protected:
    void SetUp() override {
        InFreshFolder::SetUp();
        for (const char* name : {"XDG_CONFIG_HOME", "HOME"})
            if (const char* v = std::getenv(name)) saved_.emplace_back(name, v);
        pm::host::SetWarningSink([](std::string_view line) { std::cerr << line << '\n'; });
    }
    void TearDown() override {
        // Unset first, so a variable that SetUp did not find stays unset; the loop then restores
        // it if it was there.
        unsetenv("XDG_CONFIG_HOME");
        for (const auto& [name, value] : saved_) setenv(name.c_str(), value.c_str(), 1);
        InFreshFolder::TearDown();
    }
    // No value and an empty value are different cases: nullopt removes the variable, while ""
    // leaves it set but empty. The table below has a row for each.
    static void SetOrUnset(const char* name, const std::optional<std::string>& value) {
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }
    // The permission bits with setuid, setgid and sticky, but without the file type. A path that
    // cannot be looked up gives 0, so a missing folder fails a comparison with 0700.
    static mode_t Mode(const std::filesystem::path& p) {
        struct stat st;
        return ::stat(p.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
    }
    // Copies, because the pointer from getenv may no longer be valid after a later setenv or
    // unsetenv.
    std::vector<std::pair<std::string, std::string>> saved_;
};

TEST_F(SettingsPlace, FromTheXdgRulesUnlessTheCurrentFolderHoldsOne) {
    const std::string here = dir_.string();
    const struct {
        const char* what;
        std::optional<std::string> xdg, home;
        bool fileHere;
        std::string path;
        bool inCurrentFolder;
    } cases[] = {
        {"XDG set", "/x/conf", "/home/u", false, "/x/conf/kaldovir/kaldovir.ini", false},
        {"XDG unset", std::nullopt, "/home/u", false, "/home/u/.config/kaldovir/kaldovir.ini", false},
        {"XDG empty", "", "/home/u", false, "/home/u/.config/kaldovir/kaldovir.ini", false},
        {"XDG not absolute", "conf", "/home/u", false, "/home/u/.config/kaldovir/kaldovir.ini", false},
        {"home is the root", std::nullopt, "/", false, "/.config/kaldovir/kaldovir.ini", false},
        {"one in the current folder", "/x/conf", "/home/u", true, here + "/kaldovir.ini", true},
        // run in the configuration folder itself: that file is no earlier version's
        {"the current folder is the configuration folder", here, "/home/u", true, here + "/kaldovir/kaldovir.ini",
         false},
    };
    // With XDG_CONFIG_HOME set to dir_, this is the folder the rules lead to, so the last row, run
    // inside it, finds its file at the usual place.
    const std::filesystem::path asConfig = dir_ / "kaldovir";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetOrUnset("XDG_CONFIG_HOME", c.xdg);
        SetOrUnset("HOME", c.home);
        // True only for the last row: a file is put in the current folder, yet it is not to count
        // as one left there.
        const bool inConfig = !c.inCurrentFolder && c.fileHere;
        if (inConfig) {
            std::filesystem::create_directory(asConfig);
            std::filesystem::current_path(asConfig);
        }
        if (c.fileHere) WriteFile("kaldovir.ini", "");
        const pm::host::SettingsPlace place = pm::host::FindSettingsFile("kaldovir", "kaldovir.ini");
        EXPECT_EQ(place.path, c.path);
        EXPECT_EQ(place.inCurrentFolder, c.inCurrentFolder);
        // Even when the file in the current folder wins, the place the rules give is reported as
        // well, here from /x/conf.
        if (c.inCurrentFolder) {
            EXPECT_EQ(place.usual, "/x/conf/kaldovir/kaldovir.ini");
        }
        // Leave asConfig before it is deleted, or the next row would start in a folder that is
        // gone. A file left over would also change that row's result.
        std::filesystem::current_path(dir_);
        std::filesystem::remove("kaldovir.ini");
        std::filesystem::remove_all(asConfig);
    }
}

TEST_F(SettingsPlace, SavingMakesTheMissingFoldersOwnerOnlyAndLeavesTheOthers) {
    std::filesystem::create_directory("home");
    // Set explicitly so that the umask has no say; 0755 found again after the save then shows that
    // an existing folder keeps its mode.
    std::filesystem::permissions("home", std::filesystem::perms(0755));
    const std::string path = (dir_ / "home/.config/kaldovir/kaldovir.ini").string();
    record_.pszIniFile = const_cast<PSZ>(path.c_str());
    std::strcpy(record_.szAppName, "KALDOVIR");
    record_.hini = PrfOpenProfile(NULLHANDLE, record_.pszIniFile);
    record_.lBackground = 2;
    EXPECT_TRUE(SaveProfile());
    EXPECT_EQ(Mode("home"), 0755u);
    EXPECT_EQ(Mode("home/.config"), 0700u);
    EXPECT_EQ(Mode("home/.config/kaldovir"), 0700u);
    EXPECT_NE(ReadAll(path).find("BACKGROUND = hex:02 00 00 00"), std::string::npos);
    PrfCloseProfile(record_.hini);
}

TEST_F(SettingsPlace, AFolderThatCannotBeMadeIsNamedAndNothingIsSaved) {
    // As another user, under a configuration folder of root's that only root may write to.
    std::filesystem::create_directory("conf");
    std::filesystem::permissions("conf", std::filesystem::perms(0755));
    // The folder above needs execute for others too, or the child could not even reach conf and
    // would fail for another reason.
    std::filesystem::permissions(".", std::filesystem::perms(0755));
    const std::string path = (dir_ / "conf/kaldovir/kaldovir.ini").string();
    ::testing::internal::CaptureStderr();
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(10);
        record_.pszIniFile = const_cast<PSZ>(path.c_str());
        std::strcpy(record_.szAppName, "KALDOVIR");
        record_.hini = PrfOpenProfile(NULLHANDLE, record_.pszIniFile);
        // _exit skips the exit handlers, so nothing done at a normal exit can add to the captured
        // text. Code 11 means that SaveProfile claimed success.
        _exit(SaveProfile() ? 11 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // Read after waitpid, when the child has written all it will; it inherited the redirected
    // standard error across the fork.
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(err, "kaldovir: warning: the settings are not saved: cannot make the folder " + (dir_ / "conf/kaldovir").string() +
                       ": Permission denied\n");
    EXPECT_FALSE(std::filesystem::exists("conf/kaldovir"));
}

}  // namespace
