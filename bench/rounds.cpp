#include "rounds.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <sstream>

namespace kaldovir::bench {
namespace {

// The library appends its settings to a benchmark's name
// ("BM_Fill/640x480/min_time:0.300/real_time"); a filter for one benchmark
// must allow them and nothing else.
constexpr const char* kSettings =
    "(/(min_time|min_warmup_time|iterations|repeats|threads):[0-9.]+|/(real_time|manual_time|process_time))*$";

// An expression matching exactly the benchmarks named, with their settings.
std::string Matching(const std::vector<std::string>& names) {
    std::string out = "^(";
    for (size_t i = 0; i < names.size(); ++i) {
        if (i > 0) out += '|';
        for (char c : names[i]) {
            if (std::string_view("\\^$.|?*+()[]{}").find(c) != std::string_view::npos) out += '\\';
            out += c;
        }
    }
    return out.append(")").append(kSettings);
}

// Keeps each run's real time per iteration, silently: the library's own
// complaints (no benchmark matched) are left to the caller.
class Collector : public benchmark::BenchmarkReporter {
public:
    explicit Collector(std::map<std::string, Samples>& into) : into_(into) { SetErrorStream(&quiet_); }
    bool ReportContext(const Context&) override { return true; }
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration) continue;
            std::string name = run.run_name.function_name;
            if (!run.run_name.args.empty()) name += "/" + run.run_name.args;
            Samples& s = into_[name];
            if (run.error_occurred)
                s.error = run.error_message;
            else if (run.iterations > 0)
                s.seconds.push_back(run.real_accumulated_time / double(run.iterations));
        }
    }

private:
    std::map<std::string, Samples>& into_;
    std::ostringstream quiet_;
};

}  // namespace

double Samples::Min() const { return seconds.empty() ? -1 : *std::min_element(seconds.begin(), seconds.end()); }

namespace {

double MedianOf(std::vector<double> v) {
    if (v.empty()) return -1;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

}  // namespace

double Samples::Median() const { return MedianOf(seconds); }

double MedianRatio(const Samples& subject, const Samples& reference) {
    std::vector<double> ratios;
    for (size_t r = 0; r < subject.seconds.size() && r < reference.seconds.size(); ++r)
        ratios.push_back(subject.seconds[r] / reference.seconds[r]);
    return MedianOf(ratios);
}

Samples Rounds::Run(const std::string& name) {
    std::map<std::string, Samples> got;
    Collector collector(got);
    if (benchmark::RunSpecifiedBenchmarks(&collector, Matching({name})) == 0)
        got[name].error = "no benchmark of that name";
    Samples s = got[name];
    if (s.seconds.empty() && s.error.empty()) s.error = "no result";
    Samples& total = all_[name];
    total.seconds.insert(total.seconds.end(), s.seconds.begin(), s.seconds.end());
    if (!s.error.empty()) total.error = s.error;
    return s;
}

std::pair<Samples, Samples> Rounds::Interleave(const std::string& subject, const std::string& reference, int rounds) {
    Samples a, b;
    for (int r = 0; r < rounds && a.error.empty() && b.error.empty(); ++r) {
        // alternate which goes first, so neither always follows the other
        const bool subjectFirst = r % 2 == 0;
        const Samples first = Run(subjectFirst ? subject : reference);
        const Samples second = Run(subjectFirst ? reference : subject);
        for (auto [turn, into] : {std::pair{&first, subjectFirst ? &a : &b}, {&second, subjectFirst ? &b : &a}}) {
            if (turn->error.empty())
                into->seconds.push_back(turn->Median());  // one value per round, even with library repetitions
            else
                into->error = turn->error;
        }
    }
    return {a, b};
}

void Rounds::RunOthers(const std::vector<std::string>& members, const std::string& filter) {
    std::map<std::string, Samples> got;
    Collector collector(got);
    // The library takes one expression: either the filter or "none of the members".
    if (!filter.empty())
        benchmark::RunSpecifiedBenchmarks(&collector, filter);
    else
        benchmark::RunSpecifiedBenchmarks(&collector, members.empty() ? std::string(".") : std::string("-").append(Matching(members)));
    for (auto& [name, samples] : got)
        if (std::find(members.begin(), members.end(), name) == members.end()) all_[name] = std::move(samples);
}

}  // namespace kaldovir::bench
