// Start-up on a real X server (Xvfb, 1024x768x24): from starting the program
// until its first frame (the desktop with the About box) is on the screen,
// against a minimal SDL2 program presenting one full-screen frame. Both fill
// the desktop colour first, which is what the screen is watched for.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <benchmark/benchmark.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "figures.h"

namespace {

KALDOVIR_FIGURE("startup.1024x768/sdl", "BM_Startup/1024x768", "BM_SdlFirstFrame/1024x768");

constexpr unsigned long kDesktop = 0x008080;

std::filesystem::path BuildDir() { return std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path(); }

struct Server {
    pid_t pid = -1;
    std::string name;
    ::Display* x = nullptr;

    bool Start() {
        int fds[2];
        if (pipe(fds) != 0) return false;
        pid = fork();
        if (pid == 0) {
            close(fds[0]);
            std::string fd = std::to_string(fds[1]);
            freopen("/dev/null", "w", stderr);  // its notes on display numbers already taken
            execlp("Xvfb", "Xvfb", "-noreset", "-br", "-screen", "0", "1024x768x24", "-nolisten", "tcp",
                   "-displayfd", fd.c_str(), (char*)nullptr);
            _exit(127);
        }
        close(fds[1]);
        char buf[16] = {};
        ssize_t n = read(fds[0], buf, sizeof buf - 1);
        close(fds[0]);
        if (n <= 0) return false;
        name = std::string(":").append(std::to_string(std::atoi(buf)));
        // On a busy machine the first connection is now and then refused.
        for (int i = 0; i < 100 && !x; ++i) {
            x = XOpenDisplay(name.c_str());
            if (!x) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return x != nullptr;
    }
    ~Server() {
        if (x) XCloseDisplay(x);
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
    }
    unsigned long Pel(int px, int py) {
        XImage* image = XGetImage(x, DefaultRootWindow(x), px, py, 1, 1, AllPlanes, ZPixmap);
        if (!image) return ~0ul;
        unsigned long v = XGetPixel(image, 0, 0) & 0xFFFFFF;
        XDestroyImage(image);
        return v;
    }
    bool WaitFor(bool desktop) {
        for (int i = 0; i < 200000; ++i) {
            if ((Pel(1000, 10) == kDesktop) == desktop) return true;
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
        return false;
    }
};

// Time from start to the desktop colour on the screen; the program is then ended.
void Measure(benchmark::State& state, const std::filesystem::path& program) {
    Server server;
    if (!server.Start()) {
        state.SkipWithError("no Xvfb");
        return;
    }
    char tmpl[] = "/tmp/kaldovir-startup-XXXXXX";
    std::filesystem::path dir = mkdtemp(tmpl);
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        pid_t pid = fork();
        if (pid == 0) {
            std::filesystem::current_path(dir);
            setenv("DISPLAY", server.name.c_str(), 1);
            setenv("SDL_VIDEODRIVER", "x11", 1);
            execl(program.c_str(), program.c_str(), (char*)nullptr);
            _exit(127);
        }
        bool shown = server.WaitFor(true);
        auto t1 = std::chrono::steady_clock::now();
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        if (!shown || !server.WaitFor(false)) {
            state.SkipWithError("the first frame did not appear");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
    std::filesystem::remove_all(dir);
}

void BM_Startup(benchmark::State& state) { Measure(state, BuildDir() / "kaldovir"); }
void BM_SdlFirstFrame(benchmark::State& state) { Measure(state, BuildDir() / "bench/kaldovir_bench_startup_first_frame"); }

BENCHMARK(BM_Startup)->Name("BM_Startup/1024x768")->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SdlFirstFrame)->Name("BM_SdlFirstFrame/1024x768")->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
