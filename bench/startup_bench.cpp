// Start-up on a real X server (Xvfb, 1024x768x24): from starting the program
// until its first frame (the desktop with the About box) is on the screen,
// against a minimal SDL2 program presenting one full-screen frame. Both fill
// the desktop colour first, which is what the screen is watched for.
// And on Wayland (a headless sway, 1024x768): until the compositor holds the
// first frame, which is when sway maps the window and says so on its IPC
// socket, against a minimal client of our own (wayland_first_frame.cpp).
#include <benchmark/benchmark.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "figures.h"
#include "sway_ipc.h"
#include "sway_server.h"
#include "x_server.h"

namespace {

KALDOVIR_FIGURE("startup.1024x768/sdl", "BM_Startup/1024x768", "BM_SdlFirstFrame/1024x768");
KALDOVIR_FIGURE("startup.wayland.1024x768/minimal", "BM_StartupWayland/1024x768", "BM_WaylandFirstFrame/1024x768");

constexpr unsigned long kDesktop = 0x008080;

// Time from start to the desktop colour on the screen; the program is then ended.
void Measure(benchmark::State& state, const std::filesystem::path& program) {
    kaldovir::bench::XServer server("1024x768x24");
    if (!server.Ready()) {
        state.SkipWithError("no Xvfb");
        return;
    }
    char tmpl[] = "/tmp/kaldovir-startup-XXXXXX";
    std::filesystem::path dir = mkdtemp(tmpl);
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        const pid_t pid = server.Run(program, dir);
        bool shown = server.WaitForPel(1000, 10, kDesktop);
        auto t1 = std::chrono::steady_clock::now();
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        if (!shown || !server.WaitForPel(1000, 10, kDesktop, false)) {
            state.SkipWithError("the first frame did not appear");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
    std::filesystem::remove_all(dir);
}

void BM_Startup(benchmark::State& state) { Measure(state, kaldovir::bench::BuildDir() / "kaldovir"); }
void BM_SdlFirstFrame(benchmark::State& state) {
    Measure(state, kaldovir::bench::BuildDir() / "bench/kaldovir_bench_startup_first_frame");
}

BENCHMARK(BM_Startup)->Name("BM_Startup/1024x768")->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SdlFirstFrame)->Name("BM_SdlFirstFrame/1024x768")->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// Time from start until sway maps the client's window; the client is then ended.
void MeasureWayland(benchmark::State& state, const std::filesystem::path& program) {
    static kaldovir::bench::SwayServer sway("1024x768");
    kaldovir::bench::SwayWindowEvents windows(sway.Ready() ? sway.IpcSocket() : "");
    if (!windows.Ready()) {
        state.SkipWithError("no sway with its IPC socket");
        return;
    }
    char tmpl[] = "/tmp/kaldovir-startup-XXXXXX";
    const std::filesystem::path dir = mkdtemp(tmpl);
    // the client's environment, made before it is forked
    std::vector<std::string> env = {"XDG_RUNTIME_DIR=" + sway.RuntimeDir().string(),
                                    "WAYLAND_DISPLAY=" + sway.Socket(), "HOME=" + dir.string()};
    for (const char* keep : {"PATH", "LANG"})
        if (const char* v = std::getenv(keep)) env.push_back(std::string(keep) + "=" + v);
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        const pid_t pid = fork();
        if (pid == 0) {
            if (chdir(dir.c_str()) == 0) execle(program.c_str(), program.c_str(), (char*)nullptr, envp.data());
            _exit(127);
        }
        const bool shown = pid > 0 && windows.WaitFor("new");
        auto t1 = std::chrono::steady_clock::now();
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        if (!shown || !windows.WaitFor("close")) {
            state.SkipWithError("the first frame did not appear");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
    std::filesystem::remove_all(dir);
}

void BM_StartupWayland(benchmark::State& state) { MeasureWayland(state, kaldovir::bench::BuildDir() / "kaldovir"); }
void BM_WaylandFirstFrame(benchmark::State& state) {
    MeasureWayland(state, kaldovir::bench::BuildDir() / "bench/kaldovir_bench_wayland_first_frame");
}

BENCHMARK(BM_StartupWayland)->Name("BM_StartupWayland/1024x768")->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WaylandFirstFrame)
    ->Name("BM_WaylandFirstFrame/1024x768")
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
