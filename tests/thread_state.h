// Whether another thread of this process has gone to sleep in a blocking
// call, as the kernel tells it: for a test that must act only once that
// thread waits (a reader on a frame in progress, a sender on a busy queue),
// without guessing how long that takes.
#pragma once

#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

inline pid_t ThisThreadId() { return pid_t(syscall(SYS_gettid)); }

// Waits until thread `tid` sleeps (state S), or `stop` says there is no
// point (the thread went on instead); false then, or after 10 s.
template <typename Stop>
bool WaitUntilAsleep(pid_t tid, Stop stop) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!stop() && std::chrono::steady_clock::now() < deadline) {
        std::ifstream in("/proc/self/task/" + std::to_string(tid) + "/stat");
        const std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const size_t name = stat.rfind(')');  // the state follows the command's name
        if (name != std::string::npos && name + 2 < stat.size() && stat[name + 2] == 'S') return !stop();
        std::this_thread::yield();
    }
    return false;
}
