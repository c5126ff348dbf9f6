// Host input turned into the system's messages.
#pragma once

#include "display/display.h"

namespace pm::win {

// Called without the lock by the thread that serves the display.
void TranslateEvent(const display::Event& e);

// The mp1 flags, repeat count and scan code and the mp2 character and virtual key of a key's WM_CHAR.
MPARAM CharMp1(const display::Event& e);
MPARAM CharMp2(const display::Event& e);

}  // namespace pm::win
