// The one owner of what the screen is made of: the display the host (or a
// test) installs, and the window system the first WinInitialize starts and
// the last WinTerminate ends. It lives as long as the process and is the only
// place either is kept; the display part and the window system reach their
// slot through it (display/display.cpp, win/system.cpp).
//
// Its mutex guards the slots, not what they point to, and is held only for a
// moment: the window system's lock may be held when it is taken, never the
// other way round.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>

namespace pm {

namespace display {
class Display;
}
namespace win {
struct System;
}

struct Root {
    std::mutex mutex;
    // The display shown, null while none is installed. Whoever uses it holds
    // it, so installing another never pulls it away underneath; the old one
    // closes with its last user.
    std::shared_ptr<display::Display> display;
    uint64_t installs = 0;  // displays installed so far: a new one is noticed even at a reused address
    // The running window system, null while none runs, and the anchor blocks in it.
    std::shared_ptr<win::System> system;
    size_t members = 0;
};

Root& TheRoot();

}  // namespace pm
