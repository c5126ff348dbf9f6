#include "core/prgdata.h"
#include "render/drawing.h"
#include "render/render.h"

// Level 1 of each band from the top: grey, red, green, blue.
static const LONG alRampUnit[4] = {0x010101, 0x010000, 0x000100, 0x000001};

static LONG RampRgbAt(LONG x, LONG y, const VOID*) {
    LONG lBand = (pPrgData->cyScreen - 1 - y) * 4 / pPrgData->cyScreen;
    return x * 256 / pPrgData->cxScreen * alRampUnit[lBand];
}

// Four bands of equal height; column x has level x * 256 / cxScreen, so on
// a screen 256 pels wide or more every level shows, in steps of equal width
// (one pel wider where the width does not divide).
LONG MakeRamps(void) {
    HPS hps = pPrgData->hpsMemory;
    LONG cx = pPrgData->cxScreen;
    LONG cy = pPrgData->cyScreen;

    UseRgbColors(hps);
    for (LONG lBand = 0; lBand < 4; ++lBand) {
        // rows counted from the top
        LONG yTop = cy - 1 - PartStart(lBand, 4, cy);
        LONG yBottom = cy - PartStart(lBand + 1, 4, cy);
        if (yBottom > yTop) continue;
        for (LONG lLevel = 0; lLevel < 256; ++lLevel) {
            LONG x0 = PartStart(lLevel, 256, cx);
            LONG x1 = PartStart(lLevel + 1, 256, cx) - 1;
            if (x0 > x1) continue;
            GpiSetColor(hps, lLevel * alRampUnit[lBand]);
            FillArea(hps, x0, yBottom, x1, yTop);
        }
    }
    UseIndexColors(hps);
    return DrawContrastOutline(RampRgbAt, nullptr);
}
