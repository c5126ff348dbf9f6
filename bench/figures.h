// Figures: a benchmark's real time as a ratio to a reference benchmark
// measured in the same run, printed after the table as
//   figure NAME VALUE
// The harness (main.cpp) runs subject and reference in alternating turns of
// about 5 ms each (or the iterations a benchmark fixes), and the figure is the
// median over the rounds of subject time / reference time. A benchmark's setup
// runs again for every turn, so it belongs outside the timed loop, and the
// loop body must be one whole operation (a redraw read back, a present until
// the server has it); no MinTime of its own.
// A bench file declares its figures at namespace scope:
//   KALDOVIR_FIGURE("fill.3840x2160/memset", "BM_Fill/3840x2160", "BM_Memset/3840x2160");
// Benchmarks registered at run time (benchmark::RegisterBenchmark with
// arguments) go in a setup function, run before the command line is read:
//   KALDOVIR_BENCH_SETUP(RegisterRedraws);
// Names are the registered benchmark names, without the /real_time or
// /min_time suffixes the library adds.
#pragma once

#include <string>
#include <vector>

namespace kaldovir::bench {

struct Figure {
    std::string name, subject, reference;
};

// Returns true so it can initialise a namespace-scope variable.
bool AddFigure(std::string name, std::string subject, std::string reference);
bool AddSetup(void (*setup)());

const std::vector<Figure>& Figures();
void RunSetups();

// A warm-up time that the library meets with one iteration: a benchmark of
// a bitmap about the size of the largest cache then starts each turn with
// the cache as its own operation leaves it, not as the turn before left it.
inline constexpr double kOneWarmUpIteration = 1e-9;

}  // namespace kaldovir::bench

#define KALDOVIR_BENCH_CONCAT2(a, b) a##b
#define KALDOVIR_BENCH_CONCAT(a, b) KALDOVIR_BENCH_CONCAT2(a, b)
#define KALDOVIR_FIGURE(name, subject, reference)                                            \
    [[maybe_unused]] static const bool KALDOVIR_BENCH_CONCAT(kaldovir_figure_, __COUNTER__) = \
        ::kaldovir::bench::AddFigure(name, subject, reference)
#define KALDOVIR_BENCH_SETUP(fn)                                                            \
    [[maybe_unused]] static const bool KALDOVIR_BENCH_CONCAT(kaldovir_setup_, __COUNTER__) = \
        ::kaldovir::bench::AddSetup(fn)
