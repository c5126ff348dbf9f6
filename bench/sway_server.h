// A private headless sway for the benchmarks that need a Wayland
// compositor: one output at the mode asked for ("WxH" or "WxH@RATEHz", any
// refresh rate the headless backend takes), software rendering, its own
// runtime folder; ended with the object. sway refuses to run as root: then
// it runs as nobody, whose runtime folder root can still reach.
#pragma once

#include <pwd.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace kaldovir::bench {

class SwayServer {
public:
    explicit SwayServer(const std::string& mode) {
        char tmpl[] = "/tmp/kaldovir-sway-XXXXXX";
        if (!mkdtemp(tmpl)) return;
        dir_ = tmpl;
        runtime_ = dir_ / "runtime";
        std::filesystem::create_directory(runtime_);
        std::filesystem::permissions(dir_, std::filesystem::perms(0755));
        std::filesystem::permissions(runtime_, std::filesystem::perms(0700));
        const passwd* nobody = getuid() == 0 ? getpwnam("nobody") : nullptr;
        if (nobody && chown(runtime_.c_str(), nobody->pw_uid, nobody->pw_gid) != 0) return;
        std::ofstream(dir_ / "sway.conf") << "output HEADLESS-1 mode --custom " << mode << " scale 1\ndefault_border none\n";
        pid_ = fork();
        if (pid_ == 0) {
            if (nobody && (setgid(nobody->pw_gid) != 0 || setuid(nobody->pw_uid) != 0)) _exit(126);
            const std::string config = (dir_ / "sway.conf").string(), xdg = "XDG_RUNTIME_DIR=" + runtime_.string(),
                              home = "HOME=" + runtime_.string();
            const char* env[] = {xdg.c_str(), home.c_str(), "WLR_BACKENDS=headless", "WLR_RENDERER=pixman",
                                 "WLR_LIBINPUT_NO_DEVICES=1", "PATH=/usr/bin:/bin", nullptr};
            freopen("/dev/null", "w", stderr);
            execle("/usr/bin/sway", "sway", "-c", config.c_str(), (char*)nullptr, env);
            _exit(127);
        }
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (socket_.empty() && std::chrono::steady_clock::now() < deadline) {
            for (const auto& entry : std::filesystem::directory_iterator(runtime_)) {
                const std::string name = entry.path().filename();
                if (name.rfind("wayland-", 0) == 0 && name.find(".lock") == std::string::npos) socket_ = name;
            }
            if (socket_.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    ~SwayServer() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
        if (!dir_.empty()) std::filesystem::remove_all(dir_);
    }
    SwayServer(const SwayServer&) = delete;
    SwayServer& operator=(const SwayServer&) = delete;

    bool Ready() const { return !socket_.empty(); }
    // The compositor's socket and its IPC socket, as full paths.
    std::string Socket() const { return (runtime_ / socket_).string(); }
    std::string IpcSocket() const {
        for (const auto& entry : std::filesystem::directory_iterator(runtime_))
            if (entry.path().filename().string().rfind("sway-ipc.", 0) == 0) return entry.path().string();
        return {};
    }
    const std::filesystem::path& RuntimeDir() const { return runtime_; }
    // Points this process's Wayland clients at it.
    void Use() const {
        setenv("XDG_RUNTIME_DIR", runtime_.c_str(), 1);
        setenv("WAYLAND_DISPLAY", socket_.c_str(), 1);
    }

private:
    std::filesystem::path dir_, runtime_;
    std::string socket_;
    pid_t pid_ = -1;
};

}  // namespace kaldovir::bench
