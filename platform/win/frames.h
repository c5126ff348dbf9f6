// Frames paced by the display (WinRequestFrame, WM_FRAME): the display is
// asked once the damage is presented, so that its frame clock counts from
// the frame that shows the window's latest painting.
#pragma once

#include <chrono>
#include <optional>

#include "display/display.h"
#include "win/system.h"

namespace pm::win {

// After PresentDamage: asks the display for the frame the windows wait for
// (with the lock let go meanwhile, as for every call of the display; true
// then); a display without a frame clock gets the stand-in, a frame a refresh.
bool AskForFrame(Held& lock, display::Display& d);
// The frame is shown: WM_FRAME to every window that waited for it.
void FrameShown(const Held& lock, uint64_t sequence);
// The stand-in's next frame, for the wait; and shows it once it is due.
std::optional<std::chrono::steady_clock::time_point> PacedFrameDue(const Held& lock);
void ShowPacedFrameIfDue(const Held& lock);

}  // namespace pm::win
