// Peak memory of the whole program on a 7680x4320 headless screen after its
// first image, against the canvas's own bytes. Memory is not time, so both
// benchmarks report bytes as manual "seconds" (1 byte = 1 ns) and the figure
// is their ratio.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "figures.h"

namespace {

constexpr long kCx = 7680, kCy = 4320;

KALDOVIR_FIGURE("rss.7680x4320/canvas", "BM_PeakRss/7680x4320", "BM_CanvasBytes/7680x4320");

// The replay tool runs the program headless from a script.
std::filesystem::path Replay() {
    return std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "tests/e2e/app_replay";
}

// Peak resident bytes of one run: start, close the About box, end.
long PeakRss(const std::filesystem::path& dir) {
    std::ofstream(dir / "script") << "start\nkey Return\nstop\n";
    pid_t pid = fork();
    if (pid == 0) {
        std::filesystem::current_path(dir);
        std::string size = std::to_string(kCx) + "x" + std::to_string(kCy);
        execl(Replay().c_str(), "app_replay", size.c_str(), "24", "script", ".", (char*)nullptr);
        _exit(127);
    }
    int status = 0;
    struct rusage usage {};
    if (pid < 0 || wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    return usage.ru_maxrss * 1024L;
}

void BM_PeakRss(benchmark::State& state) {
    char tmpl[] = "/tmp/kaldovir-rss-XXXXXX";
    std::filesystem::path dir = mkdtemp(tmpl);
    for (auto _ : state) {
        long bytes = PeakRss(dir);
        if (bytes < 0) {
            state.SkipWithError("the program did not run");
            break;
        }
        state.SetIterationTime(bytes * 1e-9);
        state.counters["MiB"] = bytes / 1048576.0;
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_PeakRss)->Name("BM_PeakRss/7680x4320")->UseManualTime()->Iterations(1);

void BM_CanvasBytes(benchmark::State& state) {
    for (auto _ : state) state.SetIterationTime((kCx + 2) * (kCy + 2) * 4 * 1e-9);
}
BENCHMARK(BM_CanvasBytes)->Name("BM_CanvasBytes/7680x4320")->UseManualTime()->Iterations(1);

}  // namespace
