#include "core/prgdata.h"
#include "render/drawing.h"
#include "render/render.h"

// By background index: black, white, red, green, blue, then the greys at
// 50, 25 and 75 % of full level (rounded: 128, 64, 191), for uniformity.
// The 50 % grey takes index 5, which earlier showed that grey as the colour
// of an unknown index.
static const LONG alBackgroundRgb[] = {0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00,
                                       0x0000FF, 0x808080, 0x404040, 0xBFBFBF};

// Only a damaged profile gives another index; dark magenta keeps the black
// pattern visible and differs from every offered background, so the fault shows.
static const LONG lUnknownBackgroundRgb = 0x800080;

LONG BackgroundRgb(void) {
    LONG lIndex = pPrgData->lBackground;
    return (lIndex >= 0 && lIndex < LONG(sizeof alBackgroundRgb / sizeof alBackgroundRgb[0]))
               ? alBackgroundRgb[lIndex]
               : lUnknownBackgroundRgb;
}

BOOL ChangeBackground(void) {
    HPS hps = pPrgData->hpsMemory;
    UseRgbColors(hps);
    GpiSetColor(hps, BackgroundRgb());

    // One column and one row beyond the screen, as the grids' last lines are.
    POINTL ptl = {0, 0};
    GpiMove(hps, &ptl);
    ptl.x = pPrgData->cxScreen;
    ptl.y = pPrgData->cyScreen;
    GpiBox(hps, DRO_FILL, &ptl, 1L, 1L);

    UseIndexColors(hps);
    return DisplayUpdates(nullptr);
}

LONG DrawWindowFrame(void) {
    POINTL ptl = {0, 0};
    GpiMove(pPrgData->hpsMemory, &ptl);
    ptl.x = pPrgData->cxScreen - 1;
    ptl.y = pPrgData->cyScreen - 1;
    return GpiBox(pPrgData->hpsMemory, DRO_OUTLINE, &ptl, 0L, 0L);
}
