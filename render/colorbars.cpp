/*
 * Paints eight vertical bars on the canvas, then outlines the screen edge in contrast to the bar
 * colour under each pel.
 */
#include "core/prgdata.h"
#include "render/drawing.h"
#include "render/render.h"

// Full intensity, left to right.
static const LONG alBarColor[8] = {0xFFFFFF, 0xFFFF00, 0x00FFFF, 0x00FF00, 0xFF00FF, 0xFF0000, 0x0000FF, 0x000000};

// Agrees with PartStart: at 1366 pels bar 1 starts at 171, the first x where x * 8 / 1366 is 1.
static LONG BarRgbAt(LONG x, LONG, const VOID*) { return alBarColor[x * 8 / pPrgData->cxScreen]; }

// Eight bars of equal width over the whole height.
LONG MakeColorBars(void) {
    HPS hps = pPrgData->hpsMemory;
    LONG cx = pPrgData->cxScreen;
    LONG cy = pPrgData->cyScreen;

    UseRgbColors(hps);
    for (LONG lBar = 0; lBar < 8; ++lBar) {
        LONG x0 = PartStart(lBar, 8, cx);
        LONG x1 = PartStart(lBar + 1, 8, cx) - 1;
        if (x0 > x1) continue;
        GpiSetColor(hps, alBarColor[lBar]);
        FillArea(hps, x0, 0, x1, cy - 1);
    }
    // The outline's CLR_ colours are indices, so the default table must be back first.
    UseIndexColors(hps);
    return DrawContrastOutline(BarRgbAt, nullptr);
}
