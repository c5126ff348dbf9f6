// A private X server for tests that need a real display: on the first free
// display number, ready when it reports it, killed with the object.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

class XvfbServer {
public:
    static bool Available() { return access("/usr/bin/Xvfb", X_OK) == 0; }

    explicit XvfbServer(const std::string& screen) {
        int fds[2];
        if (pipe(fds) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            close(fds[0]);
            std::string fd = std::to_string(fds[1]);
            execl("/usr/bin/Xvfb", "Xvfb", "-screen", "0", screen.c_str(), "-nolisten", "tcp",
                  "-noreset", "-displayfd", fd.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        // Xvfb writes its display number and a newline once it listens. The
        // pipe stays open while it runs: a write that finds no reader kills it.
        readyFd_ = fds[0];
        std::string reported;
        char c;
        while (pid_ > 0) {
            ssize_t n = read(readyFd_, &c, 1);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            if (c == '\n') {
                ready_ = !reported.empty();
                name_ = std::string(":").append(reported);
                break;
            }
            reported += c;
        }
    }
    ~XvfbServer() {
        if (readyFd_ >= 0) close(readyFd_);
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    bool Ready() const { return ready_; }
    const std::string& Name() const { return name_; }

    // The root window as 8-bit RGB rows, top row first.
    std::vector<unsigned char> CaptureRgb() const {
        std::string cmd = "xwd -root -silent -display " + name_ + " | /usr/bin/convert xwd:- -depth 8 rgb:-";
        std::vector<unsigned char> rgb;
        if (FILE* p = popen(cmd.c_str(), "r")) {
            unsigned char buf[65536];
            size_t n;
            while ((n = fread(buf, 1, sizeof buf, p)) > 0) rgb.insert(rgb.end(), buf, buf + n);
            pclose(p);
        }
        return rgb;
    }

private:
    std::string name_;
    pid_t pid_ = -1;
    int readyFd_ = -1;
    bool ready_ = false;
};
