// Sway's window events, through its IPC socket: a window is "new" once its
// client has committed its first frame (sway maps it then) and "close"
// once it is gone, which is how a benchmark sees a client's first frame
// arrive from outside the client.
#pragma once

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <string>

namespace kaldovir::bench {

// Connects to sway's socket, subscribes to window events and then blocks until a wanted one
// arrives. The constructor does the whole handshake, and a failure at any step leaves the
// descriptor at -1, which Ready reports. Receive takes one framed message at a time off the stream
// through Read, and WaitFor discards messages until one matches. Events that arrive between two
// calls wait in the socket, so a window mapped before WaitFor is entered is still seen.
class SwayWindowEvents {
public:
    explicit SwayWindowEvents(const std::string& socketPath) {
        sockaddr_un a{};
        a.sun_family = AF_UNIX;
        // A path that fills sun_path is refused too: the copy below brings no terminator and
        // relies on a zero byte left over from the initialisation.
        if (socketPath.empty() || socketPath.size() >= sizeof a.sun_path) return;
        std::memcpy(a.sun_path, socketPath.c_str(), socketPath.size());
        fd_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd_ < 0 || connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
            Close();
            return;
        }
        constexpr uint32_t kSubscribe = 2;
        std::string reply;
        uint32_t type = 0;
        if (!Send(kSubscribe, R"(["window"])") || !Receive(type, reply, kWait) ||
            reply.find("true") == std::string::npos)
            Close();
    }
    ~SwayWindowEvents() { Close(); }
    // A copy would close the same descriptor a second time.
    SwayWindowEvents(const SwayWindowEvents&) = delete;
    SwayWindowEvents& operator=(const SwayWindowEvents&) = delete;
    bool Ready() const { return fd_ >= 0; }

    // Until a window event whose change is `change` ("new", "close"); false
    // after 20 s or when sway is gone.
    bool WaitFor(const std::string& change) {
        // One deadline for the whole call, so a stream of other events cannot prolong it.
        const auto deadline = std::chrono::steady_clock::now() + kWait;
        // Matched as plain text, so the space after the colon must be as sway writes it.
        const std::string wanted = "\"change\": \"" + change + "\"";
        for (;;) {
            uint32_t type = 0;
            std::string payload;
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0 || !Receive(type, payload, left)) return false;
            if (type == kWindowEvent && payload.find(wanted) != std::string::npos) return true;
        }
    }

private:
    static constexpr uint32_t kWindowEvent = 0x80000003;
    static constexpr std::chrono::milliseconds kWait{20000};
    static constexpr char kMagic[] = "i3-ipc";

    void Close() {
        if (fd_ >= 0) close(fd_);
        fd_ = -1;
    }
    // Frames a message as magic, payload length, type, payload: the subscription's 10-byte payload
    // makes 6 + 4 + 4 + 10 = 24 bytes. The integers go in host byte order.
    bool Send(uint32_t type, const std::string& payload) {
        std::string m(kMagic, 6);
        const uint32_t header[2] = {uint32_t(payload.size()), type};
        m.append(reinterpret_cast<const char*>(header), sizeof header).append(payload);
        return write(fd_, m.data(), m.size()) == ssize_t(m.size());
    }
    // Loops because a stream socket may deliver fewer bytes than asked; with n at 0, as for an
    // empty payload, it succeeds at once.
    bool Read(char* to, size_t n, std::chrono::milliseconds wait) {
        const auto deadline = std::chrono::steady_clock::now() + wait;
        while (n > 0) {
            pollfd p{fd_, POLLIN, 0};
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0 || poll(&p, 1, int(left.count())) <= 0) return false;
            const ssize_t got = read(fd_, to, n);
            if (got <= 0) return false;
            to += got, n -= size_t(got);
        }
        return true;
    }
    bool Receive(uint32_t& type, std::string& payload, std::chrono::milliseconds wait) {
        char header[14];
        if (!Read(header, sizeof header, wait) || std::memcmp(header, kMagic, 6) != 0) return false;
        uint32_t size = 0;
        std::memcpy(&size, header + 6, 4);
        std::memcpy(&type, header + 10, 4);
        payload.resize(size);
        return Read(payload.data(), size, wait);
    }

    int fd_ = -1;
};

}  // namespace kaldovir::bench
