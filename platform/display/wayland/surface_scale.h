// How a full-screen window's buffer (the screen in physical pels) must be
// declared so that the compositor shows each pel on one pixel, judged from
// what the compositor does with the window: the size it configures, the
// scale it prefers for it (wp_fractional_scale_v1), and what it says of the
// output (its integer scale, its logical size from xdg-output).
#pragma once

#include <cstdint>
#include <string>

namespace pm::display::wayland {

struct ScaleFacts {
    int32_t screenWidth = 0, screenHeight = 0;    // the output's pixels as the user sees them
    int32_t surfaceWidth = 0, surfaceHeight = 0;  // as configured, in the compositor's units; 0: left to the window
    int32_t outputScale = 1;                      // wl_output.scale: a fraction rounded up
    int32_t logicalWidth = 0, logicalHeight = 0;  // the output in the compositor's units (xdg-output); 0: not told
    int32_t preferred120 = 0;                     // the surface's preferred scale x 120; 0: not told
    bool viewporter = false;                      // wp_viewporter offered
    std::string output;                           // "output NAME", for the lines
};

struct Presentation {
    int32_t bufferScale = 1;
    int32_t viewportWidth = 0, viewportHeight = 0;  // the viewport's destination; 0: none
    // Why pels do not map 1:1 and what to do, one line; empty where they do.
    // The other fields are then the nearest the window can get.
    std::string problem;
    bool operator==(const Presentation&) const = default;
};

Presentation Judge(const ScaleFacts& facts);

// The output's scale as the user set it: "1", "2", "1.5" (the surface's
// size plays no part).
std::string ScaleText(const ScaleFacts& facts);

}  // namespace pm::display::wayland
