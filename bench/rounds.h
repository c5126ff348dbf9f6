// Interleaved measurement: a figure's subject and reference run in turns
// (A B, B A, A B ...), one short library run each, so that load coming and
// going on a shared machine falls on both alike, and each round gives one
// ratio of two runs made side by side.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace kaldovir::bench {

// Real time per iteration (seconds) of every library run of one benchmark.
struct Samples {
    std::vector<double> seconds;
    std::string error;  // why it did not run, if it did not
    double Min() const;
    double Median() const;
};

// The median over rounds of the subject's time over the reference's.
double MedianRatio(const Samples& subject, const Samples& reference);

class Rounds {
public:
    // Runs subject and reference in `rounds` alternating turns and returns
    // their times per iteration, one per round (round r at index r).
    std::pair<Samples, Samples> Interleave(const std::string& subject, const std::string& reference, int rounds);
    // One turn of one benchmark.
    Samples Turn(const std::string& name) { return Run(name); }
    // Runs once each benchmark in no figure (not in `members`) that matches
    // `filter` (a regular expression; empty for all).
    void RunOthers(const std::vector<std::string>& members, const std::string& filter);

    // Everything measured so far, by benchmark name, for the table.
    const std::map<std::string, Samples>& All() const { return all_; }

private:
    Samples Run(const std::string& name);
    std::map<std::string, Samples> all_;
};

}  // namespace kaldovir::bench
