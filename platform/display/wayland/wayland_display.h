// The real screen through Wayland itself: a full-screen xdg-shell surface on
// one output, in its physical pixels, shown from shared-memory buffers.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "display/display.h"

namespace pm::display {

// Opens the display on output N (in the compositor's order) at its native
// mode: the canvas is the output's physical size and reaches it unscaled
// (buffer scale N on an output scaled by N; with wp_fractional_scale_v1 and
// wp_viewporter also on a fractional scale). Fails with a one-line reason
// (no compositor, the window on another output ...); where it works but not
// 1:1 (a fractional scale without those protocols), one line each in
// *warnings.
Result<std::unique_ptr<Display>> OpenWayland(int monitor, std::vector<std::string>* warnings);

// The compositor's outputs, in the same order.
Result<std::vector<host::Monitor>> ListWaylandOutputs();

}  // namespace pm::display
