// Measures every figure (figures.h) in interleaved rounds and prints a table
// of the benchmarks, then one line per figure: "figure NAME VALUE".
//
//   kaldovir_bench [--repetitions N] [--short] [--benchmark_filter=REGEX] [library flags]
//   kaldovir_bench --serve [library flags]
//
// --repetitions: rounds per figure (default 30); --short: 3 rounds, for
// CI, which checks that every benchmark runs rather than what it costs. The
// filter selects figures by name, subject or reference. Exit status 1 when a
// selected figure could not be measured.
//
// --serve runs turns as another program asks, so that two builds can be
// measured in turns (bench/compare). It reads one request a line and
// answers each with one line on its standard output (everything else the
// benchmarks print goes to the standard error):
//   figures         "figure NAME SUBJECT REFERENCE" for each, then "end"
//   run BENCHMARK   one turn: "time SECONDS" (real time per iteration) or "error WHY"
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <regex>
#include <string>
#include <vector>

#include "figures.h"
#include "rounds.h"

namespace {

struct Options {
    int rounds = 30;
    std::string roundTime = "0.005";  // seconds of iterations per turn, unless a benchmark says otherwise
    std::string filter;
    std::vector<char*> libraryArgs;
    bool serve = false;
    bool ok = true;
};

Options Parse(int argc, char** argv) {
    Options o;
    o.libraryArgs.push_back(argv[0]);
    bool roundsGiven = false, minTimeGiven = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        std::string value;
        if (a == "--serve") {
            o.serve = true;
        } else if (a == "--short") {
            if (!roundsGiven) o.rounds = 3;
        } else if (a.rfind("--repetitions", 0) == 0) {
            value = a.size() > 13 && a[13] == '=' ? a.substr(14) : (i + 1 < argc ? argv[++i] : "");
            char* end = nullptr;
            const long n = std::strtol(value.c_str(), &end, 10);
            if (value.empty() || *end || n < 1 || n > 1000) {
                std::fprintf(stderr, "--repetitions wants a number from 1 to 1000, not \"%s\"\n", value.c_str());
                o.ok = false;
            }
            o.rounds = int(n);
            roundsGiven = true;
        } else if (a.rfind("--benchmark_filter=", 0) == 0) {
            o.filter = a.substr(19);
        } else {
            minTimeGiven = minTimeGiven || a.rfind("--benchmark_min_time", 0) == 0;
            o.libraryArgs.push_back(argv[i]);
        }
    }
    static std::string minTime;
    if (!minTimeGiven) {
        minTime = "--benchmark_min_time=" + o.roundTime;
        o.libraryArgs.push_back(minTime.data());
    }
    return o;
}

// The program runs as a user who has started it before (a choice stored, so
// no help box of a first start), with settings of its own, never the user's.
class OwnSettings {
public:
    OwnSettings() {
        char tmpl[] = "/tmp/kaldovir-bench-config-XXXXXX";
        if (!mkdtemp(tmpl)) return;
        dir_ = tmpl;
        std::filesystem::create_directory(dir_ / "kaldovir");
        std::ofstream(dir_ / "kaldovir/kaldovir.ini") << "[KALDOVIR]\nBACKGROUND = hex:00 00 00 00\n";
        setenv("XDG_CONFIG_HOME", dir_.c_str(), 1);
    }
    ~OwnSettings() {
        if (!dir_.empty()) std::filesystem::remove_all(dir_);
    }

private:
    std::filesystem::path dir_;
};

bool Selected(const kaldovir::bench::Figure& f, const std::string& filter) {
    if (filter.empty()) return true;
    const std::regex re(filter);
    return std::regex_search(f.name, re) || std::regex_search(f.subject, re) || std::regex_search(f.reference, re);
}

// A time in seconds with a unit that keeps it readable.
std::string Readable(double s) {
    char buf[32];
    if (s < 1e-6)
        std::snprintf(buf, sizeof buf, "%.1f ns", s * 1e9);
    else if (s < 1e-3)
        std::snprintf(buf, sizeof buf, "%.2f us", s * 1e6);
    else if (s < 1)
        std::snprintf(buf, sizeof buf, "%.3f ms", s * 1e3);
    else
        std::snprintf(buf, sizeof buf, "%.3f s", s);
    return buf;
}

void PrintTable(const std::map<std::string, kaldovir::bench::Samples>& all) {
    std::printf("%-48s %14s %14s %5s\n", "benchmark (real time per iteration)", "min", "median", "runs");
    for (const auto& [name, s] : all) {
        if (s.seconds.empty())
            std::printf("%-48s %s\n", name.c_str(), ("not measured: " + s.error).c_str());
        else
            std::printf("%-48s %14s %14s %5zu\n", name.c_str(), Readable(s.Min()).c_str(), Readable(s.Median()).c_str(),
                        s.seconds.size());
    }
}

// Answers requests until the input ends.
int Serve() {
    // The answers get a stream of their own; what benchmarks print goes to the standard error.
    FILE* answers = fdopen(dup(STDOUT_FILENO), "w");
    if (!answers || dup2(STDERR_FILENO, STDOUT_FILENO) < 0) return 2;
    kaldovir::bench::Rounds rounds;
    for (std::string line; std::getline(std::cin, line);) {
        if (line == "figures") {
            for (const auto& f : kaldovir::bench::Figures())
                std::fprintf(answers, "figure %s %s %s\n", f.name.c_str(), f.subject.c_str(), f.reference.c_str());
            std::fprintf(answers, "end\n");
        } else if (line.rfind("run ", 0) == 0) {
            const kaldovir::bench::Samples s = rounds.Turn(line.substr(4));
            if (s.error.empty())
                std::fprintf(answers, "time %.9g\n", s.Median());
            else
                std::fprintf(answers, "error %s\n", s.error.c_str());
        } else {
            std::fprintf(answers, "error unknown request: %s\n", line.c_str());
        }
        std::fflush(answers);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const OwnSettings settings;
    kaldovir::bench::RunSetups();
    Options o = Parse(argc, argv);
    if (!o.ok) return 2;
    int libraryArgc = int(o.libraryArgs.size());
    o.libraryArgs.push_back(nullptr);
    benchmark::Initialize(&libraryArgc, o.libraryArgs.data());
    if (benchmark::ReportUnrecognizedArguments(libraryArgc, o.libraryArgs.data())) return 2;
    try {
        std::regex check(o.filter);
    } catch (const std::regex_error&) {
        std::fprintf(stderr, "--benchmark_filter: not a regular expression: %s\n", o.filter.c_str());
        return 2;
    }
    if (o.serve) {
        const int rc = Serve();
        benchmark::Shutdown();
        return rc;
    }

    std::vector<const kaldovir::bench::Figure*> figures;
    std::vector<std::string> members;
    for (const auto& f : kaldovir::bench::Figures()) {
        members.push_back(f.subject);
        members.push_back(f.reference);
        if (Selected(f, o.filter)) figures.push_back(&f);
    }

    kaldovir::bench::Rounds rounds;
    std::vector<std::string> lines, failures;
    for (size_t i = 0; i < figures.size(); ++i) {
        const auto& f = *figures[i];
        std::fprintf(stderr, "[%zu/%zu] %s\n", i + 1, figures.size(), f.name.c_str());
        auto [subject, reference] = rounds.Interleave(f.subject, f.reference, o.rounds);
        if (!subject.error.empty() || !reference.error.empty()) {
            failures.push_back(f.name + ": " + (subject.error.empty() ? f.reference + ": " + reference.error
                                                                       : f.subject + ": " + subject.error));
            continue;
        }
        // Each round's ratio compares two runs made moments apart, under much
        // the same load; the median drops the rounds where load fell on one.
        // Three significant digits: a fixed two decimals would let the
        // rounding of a figure like 0.04 alone move it by a quarter.
        char line[256];
        std::snprintf(line, sizeof line, "figure %s %#.3g", f.name.c_str(), kaldovir::bench::MedianRatio(subject, reference));
        lines.push_back(line);
    }
    rounds.RunOthers(members, o.filter);

    PrintTable(rounds.All());
    for (const std::string& l : lines) std::printf("%s\n", l.c_str());
    std::fflush(stdout);
    for (const std::string& f : failures) std::fprintf(stderr, "figure %s: not measured\n", f.c_str());
    benchmark::Shutdown();
    return failures.empty() ? 0 : 1;
}
