// A few threads kept for composing the rows of large bitmaps beside the
// caller: one core alone cannot keep the memory busy while it composes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

namespace pm::gpi {

// Runs job on the calling thread and at the same time on each worker (up
// to seven, fewer where the program may use fewer processors) and returns once every run
// has returned; the job shares out its work itself. While another thread's
// job is running, the caller runs its own alone. What a run throws (memory
// run out) is thrown to the caller once every run has returned.
void RunShared(const std::function<void()>& job);

// From this many bytes on, work over rows is worth sharing out: one core
// cannot keep the memory (or the largest cache) busy.
inline constexpr size_t kSharedFromBytes = size_t(16) << 20;

// The rows of a band: ForEachBand's bands start at lo and every kBandRows
// rows after it.
inline constexpr int32_t kBandRows = 64;

// Calls rows(y0, y1) over bands covering [lo, hi), each band once, handed to
// whichever thread is free when the rows hold at least kSharedFromBytes (a
// large canvas or screen), all at once on the caller below that. The bands
// must not depend on each other.
void ForEachBand(int32_t lo, int32_t hi, size_t bytes, const std::function<void(int32_t, int32_t)>& rows);

}  // namespace pm::gpi
