// The real screen through SDL2: full screen at the native mode of one monitor.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "display/display.h"

namespace pm::display {

struct SdlOptions {
    int monitor = 0;            // --display N
    std::string drivers = "";   // SDL's video drivers to try, as SDL_VIDEODRIVER lists them; empty: the hosts there are
    bool allowVirtual = false;  // accept SDL's offscreen and dummy drivers
    std::string appId = "";     // the window's class (X11), as the desktop entry is named
    std::function<void(const Verification&)> verified = nullptr;  // hears what reading the screen back finds after each frame (X11)
};

// Whether a list of SDL video drivers (as SDL_VIDEODRIVER has it: comma
// separated, any case) names one of SDL's offscreen and dummy drivers, which
// show nothing to anyone.
bool NamesVirtualDriver(const char* drivers);

// Opens the display on the monitor asked for and checks that the window
// covers exactly its pixels; fails with a one-line reason (no display at
// all, an unusable depth, the window on another monitor ...). What works but
// not 1:1 (the desktop scales the window, it covers part of the monitor) is
// one line each in *warnings.
Result<std::unique_ptr<Display>> OpenSdl(const SdlOptions& options, std::vector<std::string>* warnings = nullptr);

// The monitors as SDL sees them (their position in the desktop's units,
// their mode in pixels), without opening a window.
Result<std::vector<host::Monitor>> ListSdlMonitors(const std::string& drivers, bool allowVirtual);

// Whether a display is an SDL window on X11 (which may be Xwayland).
bool IsX11(const Display& display);

}  // namespace pm::display
