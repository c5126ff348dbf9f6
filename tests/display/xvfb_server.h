// A private X server for tests and benchmarks that need a real display: on
// the first free display number, ready when it reports it, killed with the
// object.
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

    // screen as Xvfb takes it ("1024x768x24"); further arguments follow it.
    // Another server starting at the same moment may take the same display
    // number: then it tries again.
    explicit XvfbServer(const std::string& screen, std::vector<std::string> more = {}) {
        for (int attempt = 0; attempt < 5 && !ready_; ++attempt) Start(screen, more);
    }
    ~XvfbServer() { Stop(); }
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    bool Ready() const { return ready_; }
    const std::string& Name() const { return name_; }
    // Ends the server now, as a crash or a closed session would.
    void Kill() {
        if (pid_ > 0) kill(pid_, SIGKILL);
        Stop();
    }

    // The root window of an X screen as 8-bit RGB rows, top row first.
    std::vector<unsigned char> CaptureRgb(int screen = 0) const {
        std::string cmd = "xwd -root -silent -display " + name_ + "." + std::to_string(screen) +
                          " | /usr/bin/convert xwd:- -depth 8 rgb:-";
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
    void Start(const std::string& screen, const std::vector<std::string>& more) {
        Stop();
        int fds[2];
        if (pipe(fds) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            close(fds[0]);
            freopen("/dev/null", "w", stderr);  // its notes on display numbers already taken
            std::string fd = std::to_string(fds[1]);
            std::vector<std::string> args{"Xvfb", "-screen", "0", screen};
            args.insert(args.end(), more.begin(), more.end());
            for (const char* a : {"-nolisten", "tcp", "-noreset", "-br", "-displayfd"}) args.push_back(a);
            args.push_back(fd);
            std::vector<char*> argv;
            for (auto& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            execv("/usr/bin/Xvfb", argv.data());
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
    void Stop() {
        if (readyFd_ >= 0) close(readyFd_);
        readyFd_ = -1;
        ready_ = false;
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

    std::string name_;
    pid_t pid_ = -1;
    int readyFd_ = -1;
    bool ready_ = false;
};
