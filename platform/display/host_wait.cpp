#include "display/host_wait.h"

#include "base/wait_rule.h"

#include <fcntl.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <mutex>

namespace pm::display {

namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};
constexpr size_t kMostWaits = 8;

// A signal handler can reach nothing but globals: the pipes of the waits
// that live now (descriptor + 1, 0 for a free slot), and the handlers they
// replaced, set up with the first wait and put back with the last, so that
// one going never takes the signals from another.
std::atomic<int> pipes[kMostWaits];
std::mutex setup;
size_t users = 0;
struct sigaction previous[std::size(kSignals)];

void OnSignal(int signo) {
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(signo);
    for (const std::atomic<int>& p : pipes)
        if (const int fd = p.load() - 1; fd >= 0) [[maybe_unused]] ssize_t n = write(fd, &byte, 1);  // async-signal-safe
    errno = saved;
}

// Gives the signals to a pipe too; false when too many waits live.
bool Join(int fd) {
    std::lock_guard guard(setup);
    for (std::atomic<int>& p : pipes) {
        if (p.load() != 0) continue;
        p = fd + 1;
        if (users++ == 0) {
            struct sigaction sa {};
            sa.sa_handler = OnSignal;
            sigemptyset(&sa.sa_mask);
            sa.sa_flags = SA_RESTART;
            for (size_t i = 0; i < std::size(kSignals); ++i) sigaction(kSignals[i], &sa, &previous[i]);
        }
        return true;
    }
    return false;
}

void Leave(int fd) {
    std::lock_guard guard(setup);
    for (std::atomic<int>& p : pipes)
        if (p.load() == fd + 1) p = 0;
    if (--users == 0)
        for (size_t i = 0; i < std::size(kSignals); ++i) sigaction(kSignals[i], &previous[i], nullptr);
}

// Reads everything waiting on a non-blocking descriptor; true when there was something.
bool Drain(int fd) {
    bool any = false;
    unsigned char buf[64];
    while (read(fd, buf, sizeof buf) > 0) any = true;
    return any;
}

}  // namespace

HostWait::HostWait() : wake_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) return;
    UniqueFd read(fds[0]), write(fds[1]);
    if (!Join(write.Get())) return;
    signals_ = std::move(read);
    signalWrite_ = std::move(write);
}

HostWait::~HostWait() {
    if (signalWrite_.Valid()) Leave(signalWrite_.Get());
}

void HostWait::Wake() {
    const uint64_t one = 1;
    [[maybe_unused]] ssize_t n = write(wake_.Get(), &one, sizeof one);
}

void HostWait::Wait(std::span<pollfd> fds, int timeoutMs) {
    AssertMayWaitForDisplay();
    constexpr size_t kMost = 8;
    pollfd all[kMost] = {{wake_.Get(), POLLIN, 0}, {signals_.Get(), POLLIN, 0}};
    const size_t own = std::min(fds.size(), kMost - 2);
    std::copy_n(fds.begin(), own, all + 2);
    while (poll(all, nfds_t(own + 2), timeoutMs) < 0 && errno == EINTR) {
    }
    for (size_t i = 0; i < own; ++i) fds[i].revents = all[i + 2].revents;
}

bool HostWait::TakeWake() { return Drain(wake_.Get()); }
bool HostWait::TakeSignal() { return Drain(signals_.Get()); }

}  // namespace pm::display
