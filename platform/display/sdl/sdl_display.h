// The real screen through SDL2: full screen at the native mode of one monitor.
#pragma once

#include <memory>
#include <string>

#include "display/display.h"

namespace pm::display {

struct SdlOptions {
    int monitor = 0;         // --display N
    bool allowVirtual = false;  // accept SDL's offscreen and dummy drivers
};

// SDL's offscreen and dummy drivers, which show nothing to anyone.
bool IsVirtualDriver(const char* name);

// Opens the display, or returns null with a one-line reason in *error
// (no display, an unusable depth, a scaled window that cannot be fixed ...).
// Warnings (desktop scaling) go to stderr.
std::unique_ptr<Display> OpenSdl(const SdlOptions& options, std::string* error);

// The native size of monitor N without opening a window (image export).
bool QueryNativeSize(int monitor, LONG* width, LONG* height, std::string* error);

}  // namespace pm::display
