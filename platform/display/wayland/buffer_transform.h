// An output's transform (wl_output_transform: turned counter-clockwise by 0,
// 90, 180 or 270 degrees, each also mirrored first): the screen as the user
// sees it is the output's mode turned so, and a buffer in the output's own
// orientation, declared with the same transform, is shown without being
// resampled. Buffers here are XRGB8888 with rows top-down.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "base/surface.h"
#include "pm.h"

namespace pm::display::wayland {

// Whether the transform swaps the mode's width and height.
bool SwapsSides(int32_t transform);

// "90", "flipped-270" ...: the transform as the protocol names it; empty for none.
std::string TransformText(int32_t transform);

// Copies the pels of a screen area (inclusive-exclusive, origin lower-left)
// into a buffer that holds the screen in the output's orientation
// (screen.Width() x Height() turned by the transform).
void CopyTurned(const PelView& screen, RECTL area, int32_t transform, uint8_t* buffer, size_t stride);

// Where that area lies in the buffer: x, y (top-down), width and height, for
// wl_surface.damage_buffer.
struct BufferBox {
    int32_t x = 0, y = 0, width = 0, height = 0;
};
BufferBox TurnedBox(RECTL area, int32_t screenWidth, int32_t screenHeight, int32_t transform);

}  // namespace pm::display::wayland
