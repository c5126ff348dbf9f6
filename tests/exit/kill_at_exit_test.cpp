// The program killed at random moments of its exit, from the Esc that ends
// it to the end of its process: the settings file is always the old one or
// the new one, whole, never a mix or a torn file.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

const std::string kOld = "[KALDOVIR]\nBACKGROUND = hex:01 00 00 00\nPATTERN = hex:02 00 00 00\n";
const std::string kNew =
    "[KALDOVIR]\nBACKGROUND = hex:04 00 00 00\nLINECOLOUR = hex:00 00 00 00\nPATTERN = hex:03 00 00 00\n";

std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The old file in place, replaced whole as a save does.
void PutOld(const fs::path& dir) {
    std::ofstream(dir / "old.tmp", std::ios::binary) << kOld;
    fs::rename(dir / "old.tmp", dir / "kaldovir.ini");
}

// The program in dir, choosing the new settings; back once it pressed Esc,
// or with pid 0 and how it ended when it did not get there.
struct Child {
    pid_t pid = 0;
    Clock::time_point esc;
    std::string failed;
};

Child StartAndPressEsc(const fs::path& dir) {
    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0) return {};
    pid_t pid = ::fork();
    if (pid == 0) {
        int null = ::open("/dev/null", O_WRONLY);
        if (::chdir(dir.c_str()) != 0 || ::dup2(out[1], 1) < 0 || ::dup2(null, 2) < 0) _exit(126);
        ::execl(EXIT_CHILD, "exit_child", "4", "3", static_cast<char*>(nullptr));
        _exit(127);
    }
    ::close(out[1]);
    Child child{pid, {}, {}};
    std::string said;
    char buf[16];
    pollfd p{out[0], POLLIN, 0};
    while (said.find("esc\n") == std::string::npos && ::poll(&p, 1, 30000) == 1) {
        ssize_t n = ::read(out[0], buf, sizeof buf);
        if (n <= 0) break;
        said.append(buf, size_t(n));
    }
    child.esc = Clock::now();
    ::close(out[0]);
    if (said.find("esc\n") == std::string::npos) {
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        child.pid = 0;
        child.failed = "the program did not reach Esc: " +
                       (WIFEXITED(status) ? "status " + std::to_string(WEXITSTATUS(status))
                                          : "signal " + std::to_string(WTERMSIG(status)));
    }
    return child;
}

int Wait(pid_t pid) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    return status;
}

class KillAtExit : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/kaldovir-exit-XXXXXX";
        ASSERT_TRUE(::mkdtemp(tmpl));
        dir_ = tmpl;
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path dir_;
};

TEST_F(KillAtExit, TheFileIsAlwaysTheOldOrTheNewOne) {
    // How long an exit takes here, now: the kills are spread over that.
    Clock::duration exit{};
    for (int i = 0; i < 5; ++i) {
        PutOld(dir_);
        Child c = StartAndPressEsc(dir_);
        ASSERT_NE(c.pid, 0) << "the program did not start";
        int status = Wait(c.pid);
        exit = std::max(exit, Clock::now() - c.esc);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        ASSERT_EQ(ReadAll(dir_ / "kaldovir.ini"), kNew) << "not saved at the end";
    }

    constexpr int kWorkers = 4, kKills = 500;
    const unsigned seed = std::random_device{}();
    std::vector<int> olds(kWorkers), news(kWorkers), others(kWorkers);
    std::vector<std::string> firstOther(kWorkers);
    std::vector<std::thread> workers;
    for (int w = 0; w < kWorkers; ++w) {
        workers.emplace_back([&, w] {
            const fs::path dir = dir_ / std::to_string(w);
            fs::create_directory(dir);
            std::mt19937 random(seed + unsigned(w));
            std::uniform_int_distribution<long long> after(0, std::chrono::duration_cast<std::chrono::microseconds>(exit).count());
            for (int i = w; i < kKills; i += kWorkers) {
                PutOld(dir);
                Child c = StartAndPressEsc(dir);
                if (c.pid == 0) {
                    if (others[w]++ == 0) firstOther[w] = c.failed;
                    continue;
                }
                std::this_thread::sleep_until(c.esc + std::chrono::microseconds(after(random)));
                ::kill(c.pid, SIGKILL);
                Wait(c.pid);
                const std::string now = ReadAll(dir / "kaldovir.ini");
                if (now == kOld) {
                    ++olds[w];
                } else if (now == kNew) {
                    ++news[w];
                } else if (others[w]++ == 0) {
                    firstOther[w] = now.empty() ? "an empty or missing file" : now;
                }
            }
        });
    }
    for (std::thread& t : workers) t.join();
    int old = 0, fresh = 0;
    for (int w = 0; w < kWorkers; ++w) {
        old += olds[w];
        fresh += news[w];
        EXPECT_EQ(others[w], 0) << "seed " << seed << ": " << firstOther[w];
    }
    // both sides of the save were hit, so the kills did fall across it
    EXPECT_GT(old, 0) << "seed " << seed;
    EXPECT_GT(fresh, 0) << "seed " << seed;
    std::printf("%d kills within %lld ms of Esc: %d before the save, %d after\n", kKills,
                (long long)std::chrono::duration_cast<std::chrono::milliseconds>(exit).count(), old, fresh);
}

}  // namespace
