// A few threads kept for composing the rows of large bitmaps beside the
// caller: one core alone cannot keep the memory busy while it composes.
#pragma once

#include <functional>

namespace pm::gpi {

// Runs job on the calling thread and at the same time on each worker (up
// to three, fewer on a machine with fewer cores) and returns once every run
// has returned; the job shares out its work itself. While another thread's
// job is running, the caller runs its own alone.
void RunShared(const std::function<void()>& job);

}  // namespace pm::gpi
