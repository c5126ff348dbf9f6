// Start-up on a real X server (Xvfb, 1024x768x24): from starting the program
// until its first frame (the desktop with the About box) is on the screen,
// against a minimal SDL2 program presenting one full-screen frame. Both fill
// the desktop colour first, which is what the screen is watched for.
#include <benchmark/benchmark.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "figures.h"
#include "x_server.h"

namespace {

KALDOVIR_FIGURE("startup.1024x768/sdl", "BM_Startup/1024x768", "BM_SdlFirstFrame/1024x768");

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

}  // namespace
