// Presentation spaces on windows: the window system hands out a space that
// draws into a top-level window's backing surface, shifted to the window's
// origin and clipped to its visible part.
#pragma once

#include <memory>

#include "base/result.h"
#include "base/surface.h"
#include "pm.h"

namespace pm::gpi {

// origin: the window's lower-left pel in surface coordinates.
// clip: the drawable part, in surface coordinates (inclusive-exclusive).
// The space shares the surface, so it stays valid when the window drops it.
// owner: the window it was made for, handed back by ReleaseWindowPS.
Result<HPS> CreateWindowPS(std::shared_ptr<Surface> surface, POINTL origin, RECTL clip, HWND owner = NULLHANDLE);
void SetWindowPSClip(HPS hps, RECTL clip);
// Destroys a window space and tells its owner and clip; fails with
// PMERR_INVALID_HPS for any other handle.
struct ReleasedSpace {
    HWND owner = NULLHANDLE;
    RECTL clip{0, 0, 0, 0};
};
Result<ReleasedSpace> ReleaseWindowPS(HPS hps);

// The most bytes one bitmap may take: 2 GiB, and never more than half the
// host's memory, beyond which the allocation either fails late or starves
// the host. GpiCreateBitmap refuses more with PMERR_BITMAP_TOO_LARGE.
size_t MaxBitmapBytes();

// A bitmap's pels as they are now, kept while held; null for a bad handle
// (image export, bitmap controls). Drawing on the bitmap while they are
// held copies it first, so let go before drawing on it again.
std::shared_ptr<const Surface> BitmapSurface(HBITMAP hbm);

// Blends an 8-bit coverage mask (0 transparent .. 255 opaque) in the space's
// current colour, the mask's top row at y + h - 1 (text drawing).
void BlendMask(HPS hps, LONG x, LONG y, const uint8_t* coverage, int w, int h, int pitch);

// Copies a surface rectangle (w x h at sx, sy) to the space at (x, y) in
// window coordinates, clipped; the surface must have the space's format.
void DrawSurface(HPS hps, LONG x, LONG y, const Surface& src, LONG sx, LONG sy, LONG w, LONG h);

}  // namespace pm::gpi
