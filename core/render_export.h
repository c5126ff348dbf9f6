// Writing the test image to a PNG file without a real display (--render).
#pragma once

#include "pm.h"

// Draws background `background` with pattern `pattern` in line colour
// `lineColor` for a screen of
// cx x cy pels (1 .. 32767 each) into a canvas in the device's format (32-bit
// XRGB while no display is open, as for --render) and writes its screen-sized
// part to `path`. Uses pPrgData (allocating it while it is null). Returns 0,
// or 2 after one line "kaldovir: ..." on stderr; no file is left behind on
// failure.
int RenderImage(const char* path, LONG cx, LONG cy, LONG background, LONG pattern, LONG lineColor);
