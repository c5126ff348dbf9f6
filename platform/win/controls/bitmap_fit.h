// A bitmap resource shrunk or grown to fit a control, keeping its shape.
#pragma once

#include "pm.h"

namespace pm::win {

// Loads bitmap id of hmod and scales it, by area averaging, to the largest
// size with the bitmap's aspect ratio that fits cx x cy. NULLHANDLE when the
// resource is missing or damaged.
HBITMAP FitBitmap(HPS hps, HMODULE hmod, ULONG id, LONG cx, LONG cy);

}  // namespace pm::win
