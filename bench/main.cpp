// Runs every registered benchmark, prints the usual table, then one line per
// figure whose two benchmarks both ran: "figure NAME VALUE".
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "figures.h"

namespace {

// Keeps each benchmark's real time per iteration (seconds), one entry per repetition.
class FigureReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred || run.iterations <= 0) continue;
            std::string key = run.run_name.function_name;
            if (!run.run_name.args.empty()) key += "/" + run.run_name.args;
            seconds_[key].push_back(run.real_accumulated_time / double(run.iterations));
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // The median over repetitions, or a negative value when it did not run.
    double Seconds(const std::string& name) const {
        auto it = seconds_.find(name);
        if (it == seconds_.end() || it->second.empty()) return -1;
        std::vector<double> v = it->second;
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    }

private:
    std::map<std::string, std::vector<double>> seconds_;
};

}  // namespace

int main(int argc, char** argv) {
    kaldovir::bench::RunSetups();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    FigureReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::fflush(stdout);
    for (const auto& f : kaldovir::bench::Figures()) {
        const double subject = reporter.Seconds(f.subject), reference = reporter.Seconds(f.reference);
        if (subject > 0 && reference > 0) std::printf("figure %s %.2f\n", f.name.c_str(), subject / reference);
    }
    benchmark::Shutdown();
    return 0;
}
