// Runs the real binary in an empty folder of its own, without any display,
// and collects its status, its output and how long it took.
#pragma once

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

// Run's child also ends with 126 if it cannot switch user or redirect its output, and with 127 if
// execv fails. The time runs from just before the fork until the child is reaped.
struct Result {
    int status = -1;  // the exit status, or -1 after a signal
    std::string out, err;
    double seconds = 0;
};

class BinaryInFolder : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/kaldovir-cli-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        ::chmod(tmpl, 0755);  // others may look in, as in a home folder
        ::umask(022);
    }
    void TearDown() override {
        std::filesystem::remove_all(dir_);
        std::filesystem::remove_all(Config());
    }
    // The user's configuration folder for the runs, beside the folder they run in.
    std::filesystem::path Config() const { return dir_.string() + ".config"; }

    struct RunOptions {
        std::optional<uid_t> user;  // run as this user (the tests run as root to use it)
        double killAfter = 20;      // seconds; a run that takes longer is killed
        std::function<void()> inChild = {};  // runs in the child, as that user, just before the program
        std::vector<std::pair<std::string, std::string>> env = {};  // set for the run
    };

    Result Run(std::vector<std::string> args, RunOptions options) {
        const std::string base = (dir_.parent_path() / dir_.filename()).string();
        const std::string outFile = base + ".out", errFile = base + ".err";
        auto start = std::chrono::steady_clock::now();
        std::fflush(nullptr);  // or the child writes out what the test has not yet
        pid_t pid = fork();
        if (pid == 0) {
            if (options.user && (setgid(*options.user) != 0 || setuid(*options.user) != 0)) _exit(126);
            if (options.inChild) options.inChild();
            std::filesystem::current_path(dir_);
            if (!freopen(errFile.c_str(), "w", stderr) || !freopen(outFile.c_str(), "w", stdout)) _exit(126);
            unsetenv("DISPLAY");
            unsetenv("WAYLAND_DISPLAY");
            unsetenv("SDL_VIDEODRIVER");
            setenv("XDG_CONFIG_HOME", Config().c_str(), 1);
            for (const auto& [name, value] : options.env) setenv(name.c_str(), value.c_str(), 1);
            std::vector<char*> argv{const_cast<char*>(KALDOVIR_BINARY)};
            for (auto& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            execv(KALDOVIR_BINARY, argv.data());
            _exit(127);
        }
        Result r;
        int status = 0;
        while (waitpid(pid, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() - start > std::chrono::duration<double>(options.killAfter))
                kill(pid, SIGKILL);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        r.out = ReadAll(outFile);
        r.err = ReadAll(errFile);
        std::filesystem::remove(outFile);
        std::filesystem::remove(errFile);
        return r;
    }
    Result Run(std::vector<std::string> args) { return Run(std::move(args), RunOptions{}); }

    static std::string ReadAll(const std::filesystem::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    static void WriteFile(const std::filesystem::path& p, const std::string& bytes) {
        std::ofstream(p, std::ios::binary) << bytes;
    }
    static bool IsPng(const std::string& bytes) { return bytes.rfind("\x89PNG\r\n\x1a\n", 0) == 0; }

    bool FolderEmpty() const { return std::filesystem::is_empty(dir_); }
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        // Directory order is unspecified, so the names are sorted to make two listings comparable.
        for (auto& e : std::filesystem::directory_iterator(dir_)) names.push_back(e.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }

    std::filesystem::path dir_;
};

// One line "kaldovir: ..." and nothing more.
inline bool OneLine(const std::string& s) {
    // The first line break must be the last character. For an empty string size() - 1 wraps to
    // npos, which is also what find returns, so that comparison alone would accept it.
    return !s.empty() && s.find('\n') == s.size() - 1 && s.rfind("kaldovir: ", 0) == 0;
}
