// Writing the test image to a PNG file without a real display (--render).
#pragma once

#include "pm.h"

// Draws background `background` with pattern `pattern` on a headless screen
// of cx x cy pels (1 .. 32767 each) and writes the screen-sized part of the
// canvas to `path`. Uses pPrgData (allocating it while it is null) and
// replaces the installed display. Returns 0, or 2 after one line
// "kaldovir: ..." on stderr; no file is left behind on failure.
int RenderImage(const char* path, LONG cx, LONG cy, LONG background, LONG pattern);
