// What each of a driver's few frame buffers misses of the frames shown
// since it was last drawn ("buffer age"): composing a frame's own damage and
// what its buffer missed brings that buffer up to the screen.
#pragma once

#include <cstddef>
#include <vector>

#include "pm.h"

namespace pm::display {

class FrameHistory {
public:
    // buffers that at first miss all of the screen.
    FrameHistory(size_t buffers, RECTL screen);

    // Buffer b is drawn next, with damage the frame's own: adds what b misses.
    void Begin(size_t b, std::vector<RECTL>& damage);
    // The frame begun is shown: every other buffer misses its own damage.
    void Shown();

private:
    // Beyond this many rectangles a buffer's missed damage is kept as their bounding box.
    static constexpr size_t kMostMissed = 16;
    std::vector<std::vector<RECTL>> missed_;
    std::vector<RECTL> own_;  // of the frame begun
    size_t current_ = 0;
};

}  // namespace pm::display
