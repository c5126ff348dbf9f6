// A memory space with a bitmap selected, and ways to read its pels back.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <utility>

#include "base/last_error.h"
#include "gpi/target.h"
#include "pm.h"

namespace gpi_test {

using Pels = std::set<std::pair<LONG, LONG>>;

// Owns a memory device context, a space on it and a bitmap selected into that space. Copying is
// deleted because a second owner would release the same handles again.
struct Canvas {
    HDC hdc = NULLHANDLE;
    HPS hps = NULLHANDLE;
    HBITMAP hbm = NULLHANDLE;
    LONG cx = 0, cy = 0;

    // The closing Clear needs the bitmap selected, as it draws through the space; it makes Lit()
    // start out empty.
    Canvas(LONG w, LONG h, USHORT bits = 24) : cx(w), cy(h) {
        hdc = DevOpenDC(0, OD_MEMORY, "*", 0, nullptr, NULLHANDLE);
        SIZEL page = {0, 0};
        hps = GpiCreatePS(0, hdc, &page, PU_PELS | GPIF_DEFAULT | GPIT_MICRO | GPIA_ASSOC);
        BITMAPINFOHEADER2 h2{};
        h2.cbFix = sizeof h2;
        h2.cx = ULONG(w);
        h2.cy = ULONG(h);
        h2.cPlanes = 1;
        h2.cBitCount = bits;
        hbm = GpiCreateBitmap(hps, &h2, 0, nullptr, nullptr);
        EXPECT_NE(hbm, HBM_ERROR);
        GpiSetBitmap(hps, hbm);
        Clear(CLR_BLACK);
    }
    // The space goes first: a bitmap still selected into one is refused by GpiDeleteBitmap.
    ~Canvas() {
        GpiDestroyPS(hps);
        GpiDeleteBitmap(hbm);
        DevCloseDC(hdc);
    }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    // Leaves `color` as the current colour and (0, 0) as the position, so a test must set its own
    // again before drawing.
    void Clear(LONG color) {
        GpiSetColor(hps, color);
        POINTL a = {0, 0}, b = {cx - 1, cy - 1};
        GpiMove(hps, &a);
        GpiBox(hps, DRO_FILL, &b, 0, 0);
    }
    void Move(LONG x, LONG y) {
        POINTL p = {x, y};
        GpiMove(hps, &p);
    }
    void Line(LONG x, LONG y) {
        POINTL p = {x, y};
        GpiLine(hps, &p);
    }
    void Box(LONG control, LONG x, LONG y, LONG round = 0) {
        POINTL p = {x, y};
        GpiBox(hps, control, &p, round, round);
    }
    // Gives CLR_ERROR, not a colour, for a pel outside the bitmap.
    LONG At(LONG x, LONG y) const {
        POINTL p = {x, y};
        return GpiQueryPel(hps, &p);
    }
    // The pels that are not black.
    Pels Lit() const {
        Pels lit;
        for (LONG y = 0; y < cy; ++y)
            for (LONG x = 0; x < cx; ++x)
                if (At(x, y) != 0) lit.insert({x, y});
        return lit;
    }
};

// Both corners are included: (3, 2) to (12, 7) gives 10 x 6 = 60 pels. A corner pair in falling
// order gives an empty set.
inline Pels RectPels(LONG x0, LONG y0, LONG x1, LONG y1) {
    Pels p;
    for (LONG y = y0; y <= y1; ++y)
        for (LONG x = x0; x <= x1; ++x) p.insert({x, y});
    return p;
}

}  // namespace gpi_test
