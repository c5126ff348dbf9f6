/*
 * Keeps for each frame buffer the damage shown while another was drawn: Begin adds a buffer's
 * backlog to the new frame's damage, and Shown, called after it, spreads that frame's own damage
 * to the others.
 */
#include "display/frame_history.h"

#include "base/rect.h"

namespace pm::display {

FrameHistory::FrameHistory(size_t buffers, RECTL screen) : missed_(buffers, std::vector<RECTL>{screen}) {}

void FrameHistory::Begin(size_t b, std::vector<RECTL>& damage) {
    current_ = b;
    // Copied before the backlog joins damage, so that Shown passes on this frame's changes alone.
    own_ = damage;
    damage.insert(damage.end(), missed_[b].begin(), missed_[b].end());
    missed_[b].clear();
}

void FrameHistory::Shown() {
    for (size_t b = 0; b < missed_.size(); ++b) {
        if (b == current_) continue;
        std::vector<RECTL>& missed = missed_[b];
        missed.insert(missed.end(), own_.begin(), own_.end());
        BoundIfMoreThan(missed, kMostMissed);
    }
    own_.clear();
}

}  // namespace pm::display
