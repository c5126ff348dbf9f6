// A private Xvfb with a connection of the benchmark's own, to watch the
// screen pel by pel.
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "display/xvfb_server.h"

namespace kaldovir::bench {

class XServer {
public:
    explicit XServer(const std::string& screen) : server_(screen) {
        // On a busy machine the first connection is now and then refused.
        for (int i = 0; i < 100 && server_.Ready() && !x_; ++i) {
            x_ = XOpenDisplay(server_.Name().c_str());
            if (!x_) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    ~XServer() {
        if (x_) XCloseDisplay(x_);
    }
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    bool Ready() const { return x_ != nullptr; }
    const std::string& Name() const { return server_.Name(); }
    ::Display* Connection() const { return x_; }

    // Starts a program on this server with SDL's X11 driver, in folder dir.
    pid_t Run(const std::filesystem::path& program, const std::filesystem::path& dir) const {
        pid_t pid = fork();
        if (pid == 0) {
            std::filesystem::current_path(dir);
            setenv("DISPLAY", Name().c_str(), 1);
            setenv("SDL_VIDEODRIVER", "x11", 1);
            execl(program.c_str(), program.c_str(), (char*)nullptr);
            _exit(127);
        }
        return pid;
    }

    // The root window's pel at (px, py), top-left origin, as 0xRRGGBB at depth 24.
    unsigned long Pel(int px, int py) const {
        XImage* image = XGetImage(x_, DefaultRootWindow(x_), px, py, 1, 1, AllPlanes, ZPixmap);
        if (!image) return ~0ul;
        unsigned long v = XGetPixel(image, 0, 0) & 0xFFFFFF;
        XDestroyImage(image);
        return v;
    }
    // Polls until the pel is (or, with equal false, is no longer) rgb; false after 20 s.
    bool WaitForPel(int px, int py, unsigned long rgb, bool equal = true) const {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while ((Pel(px, py) == rgb) != equal) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(std::chrono::microseconds(50));
        }
        return true;
    }

private:
    XvfbServer server_;
    ::Display* x_ = nullptr;
};

// The build tree, from the running benchmark's path.
inline std::filesystem::path BuildDir() {
    return std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path();
}

}  // namespace kaldovir::bench
