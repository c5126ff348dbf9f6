/*
 * Lets one poll wait on the driver's descriptors, an eventfd that other threads write through
 * Wake, and a pipe that the signal handler writes. Wait leaves the wake and signal bytes in place;
 * TakeWake and TakeSignal drain them afterwards, and until then further Waits return at once.
 */
#include "display/host_wait.h"

#include <fcntl.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>

namespace pm::display {

namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

// A signal handler can reach nothing but a global: the pipe it writes to.
std::atomic<int> signalPipe{-1};
struct sigaction previous[3];

void OnSignal(int signo) {
    // The handler may interrupt code that is about to read errno, and write can change it.
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(signo);
    [[maybe_unused]] ssize_t n = write(signalPipe.load(), &byte, 1);  // async-signal-safe
    errno = saved;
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
    signals_ = UniqueFd(fds[0]);
    signalWrite_ = UniqueFd(fds[1]);
    // Set before the handlers are installed, so that the first signal already finds the pipe.
    signalPipe = signalWrite_.Get();
    struct sigaction sa {};
    sa.sa_handler = OnSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (size_t i = 0; i < std::size(kSignals); ++i) sigaction(kSignals[i], &sa, &previous[i]);
}

HostWait::~HostWait() {
    if (!signalWrite_.Valid()) return;
    // The old handlers return before the pipe is withdrawn and the members close it.
    for (size_t i = 0; i < std::size(kSignals); ++i) sigaction(kSignals[i], &previous[i], nullptr);
    signalPipe = -1;
}

void HostWait::Wake() {
    const uint64_t one = 1;
    [[maybe_unused]] ssize_t n = write(wake_.Get(), &one, sizeof one);
}

void HostWait::Wait(std::span<pollfd> fds, int timeoutMs) {
    constexpr size_t kMost = 8;
    pollfd all[kMost] = {{wake_.Get(), POLLIN, 0}, {signals_.Get(), POLLIN, 0}};
    // Two of the eight slots are taken above, so at most six of the driver's descriptors are
    // polled.
    const size_t own = std::min(fds.size(), kMost - 2);
    std::copy_n(fds.begin(), own, all + 2);
    // SA_RESTART does not cover poll: a caught signal gives EINTR, and the repeat finds its byte
    // in the pipe.
    while (poll(all, nfds_t(own + 2), timeoutMs) < 0 && errno == EINTR) {
    }
    for (size_t i = 0; i < own; ++i) fds[i].revents = all[i + 2].revents;
}

bool HostWait::TakeWake() { return Drain(wake_.Get()); }
bool HostWait::TakeSignal() { return Drain(signals_.Get()); }

}  // namespace pm::display
