// Sends commands to a QEMU monitor (QMP) on a Unix socket and prints what
// each returns, one line each:
//   qmp SOCKET 'COMMAND-JSON'...
// The monitor's greeting and capabilities handshake come first; events in
// between are skipped. Exit status 0 when every command returned, 1 when
// one failed, 2 when the monitor cannot be reached.
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

class Monitor {
public:
    explicit Monitor(int fd) : fd_(fd) {}
    ~Monitor() { close(fd_); }

    bool Send(const std::string& json) {
        const std::string line = json + "\n";
        return write(fd_, line.data(), line.size()) == ssize_t(line.size());
    }
    // The next line that is no event; empty when the connection ends.
    std::string Answer() {
        for (;;) {
            std::string line = Line();
            if (line.empty() || line.find("\"event\"") == std::string::npos) return line;
        }
    }

private:
    std::string Line() {
        for (;;) {
            if (const size_t end = buffer_.find('\n'); end != std::string::npos) {
                std::string line = buffer_.substr(0, end);
                buffer_.erase(0, end + 1);
                if (!line.empty() && line.back() == '\r') line.pop_back();
                return line;
            }
            char chunk[4096];
            const ssize_t n = read(fd_, chunk, sizeof chunk);
            if (n <= 0) return {};
            buffer_.append(chunk, size_t(n));
        }
    }

    int fd_;
    std::string buffer_;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: qmp SOCKET 'COMMAND-JSON'...\n");
        return 2;
    }
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (std::strlen(argv[1]) >= sizeof address.sun_path) {
        std::fprintf(stderr, "qmp: socket path too long\n");
        return 2;
    }
    std::strcpy(address.sun_path, argv[1]);
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0 || connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        std::fprintf(stderr, "qmp: cannot connect to %s: %s\n", argv[1], std::strerror(errno));
        if (fd >= 0) close(fd);
        return 2;
    }
    Monitor monitor(fd);
    if (monitor.Answer().find("\"QMP\"") == std::string::npos || !monitor.Send("{\"execute\":\"qmp_capabilities\"}") ||
        monitor.Answer().find("\"return\"") == std::string::npos) {
        std::fprintf(stderr, "qmp: no monitor at %s\n", argv[1]);
        return 2;
    }
    for (int i = 2; i < argc; ++i) {
        std::string answer;
        if (monitor.Send(argv[i])) answer = monitor.Answer();
        std::printf("%s\n", answer.c_str());
        if (answer.find("\"return\"") == std::string::npos) {
            std::fprintf(stderr, "qmp: %s: %s\n", argv[i], answer.empty() ? "no answer" : answer.c_str());
            return 1;
        }
    }
    return 0;
}
