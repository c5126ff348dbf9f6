// The objects behind device-context, presentation-space and bitmap handles.
#pragma once

#include <array>
#include <vector>

#include "base/handle_table.h"
#include "base/last_error.h"
#include "base/surface.h"
#include "gpi/raster.h"
#include "pm.h"

namespace pm::gpi {

struct Dc {
    PixelFormat format = PixelFormat::Xrgb8888;
};

struct Bitmap {
    // Shared with the copies from it that wait in other bitmaps; written on
    // only when no copy holds it (Own).
    std::shared_ptr<Surface> surface = std::make_shared<Surface>();
    USHORT bitCount = 32;          // as created: 16, 24 or 32
    HPS selectedIn = NULLHANDLE;   // a bitmap is selected into one space at a time
    std::vector<Prim> pending;     // drawn but not yet rasterised, oldest first
    std::vector<std::shared_ptr<const Surface>> sources;  // what pending copies read
    RECTL pendingExtent{0, 0, 0, 0};                      // the pels the pending primitives touch
    SpanTables spanTables;  // ring and disc tables by kind and radii, for redraws
};

struct Ps {
    HDC dc = NULLHANDLE;
    HBITMAP bitmap = NULLHANDLE;   // memory space: the selected bitmap
    std::shared_ptr<Surface> window;  // window space: the window's backing surface
    POINTL origin{0, 0};           // window space: its lower-left pel on the surface
    RECTL clip{0, 0, 0, 0};        // window space: the drawable part, surface coordinates
    HWND owner = NULLHANDLE;       // window space: the window it was made for
    PixelFormat format = PixelFormat::Xrgb8888;

    POINTL position{0, 0};
    LONG color = CLR_DEFAULT;
    bool rgbMode = false;
    std::array<uint32_t, 16> table{};
    ARCPARAMS arc{1, 1, 0, 0};
};

HandleTable<Dc>& Dcs();
HandleTable<Ps>& Spaces();
HandleTable<Bitmap>& Bitmaps();

// The object behind a handle, or null with PMERR_INVALID_H* set.
std::shared_ptr<Dc> FindDc(HDC hdc);
std::shared_ptr<Ps> FindPs(HPS hps);
std::shared_ptr<Bitmap> FindBitmap(HBITMAP hbm);
// f(space) for a short change that draws nothing (HandleTable::With); false
// with PMERR_INVALID_HPS set when there is no such space.
template <typename F>
bool WithPs(HPS hps, F&& f) {
    if (Spaces().With(hps, f)) return true;
    SetLastError(PMERR_INVALID_HPS);
    return false;
}

// Where a space draws: surface (null while a memory space has no bitmap),
// the visible part and the shift from space to surface coordinates.
// The surface is held through the bitmap or the window's share of it, so a
// target costs one share where a call draws once and goes.
struct Target {
    Surface* surface = nullptr;
    std::shared_ptr<Bitmap> bitmap;
    std::shared_ptr<Surface> window;
    RECTL clip{0, 0, 0, 0};
    int64_t dx = 0, dy = 0;
};
Target TargetOf(const Ps& ps);

// Draws a primitive (surface coordinates, clipped to the target) on the
// space's target. On a bitmap it is deferred, and drawn with the others row
// by row while each row is in the cache.
void Emit(const Target& t, const Prim& p);

// Copies pels of another bitmap to the target, deferred with its drawing:
// rop ROP_SRCCOPY, 1:1, the same format, source not the target. The copy
// reads the source as it is now, whatever is drawn on it later. Returns
// false where it does not apply (then copy at once). A RowCopy takes every
// row from source row oy (a row stretched down).
bool EmitCopy(const Target& t, const Target& source, const RECTL& visible, int64_t ox, int64_t oy,
              Prim::Kind kind = Prim::Kind::Copy);

// Brings the bitmap's pels up to date before anything reads or copies them.
void FlushBitmap(Bitmap& bm);
// The target's surface, up to date, for reading it, or for writing on it at
// once (then copies taken from it before keep their pels). Use these and not
// Target::surface after drawing on a bitmap.
const Surface& ReadFrom(const Target& t);
Surface& WriteTo(const Target& t);
// Whether bitmaps defer their drawing (on by default; tests compare both).
void SetDeferred(bool on);
// The cache size above which bitmaps are streamed out, for tests of both
// ways on any machine; 0 goes back to the processor's own.
void SetStreamAbove(size_t bytes);

// The current colour as a pel of the target's format.
uint32_t CurrentPel(const Ps& ps, PixelFormat f);

}  // namespace pm::gpi
