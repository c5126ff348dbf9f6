// The real screen through Wayland itself: a full-screen xdg-shell surface on
// one output, in its physical pixels, shown from shared-memory buffers.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "display/display.h"

namespace pm::display {

// Opens the display on output N (in the compositor's order) at its native
// mode: the canvas is the output's physical size as the user sees it (turned
// where the output is) and reaches it unscaled (buffer scale N on an output
// scaled by N; through wp_viewporter on a fractional scale). appId names the
// desktop entry the window belongs to. Fails with a one-line reason (no
// compositor, one that does not answer, the window on another output ...);
// where it works but not 1:1, one line each in *warnings.
Result<std::unique_ptr<Display>> OpenWayland(int monitor, const std::string& appId,
                                             std::vector<std::string>* warnings);

// The compositor's outputs, in the same order.
Result<std::vector<host::Monitor>> ListWaylandOutputs();

}  // namespace pm::display
