#include "core/prgdata.h"
#include "render/drawing.h"
#include "render/render.h"

// By background index: black, white, red, green, blue.
static const LONG alBackgroundColor[] = {CLR_BLACK, CLR_WHITE, CLR_RED, CLR_GREEN, CLR_BLUE};

// Only a damaged profile gives another index; grey keeps the black pattern
// visible and differs from every offered background, so the fault shows.
static const LONG lUnknownBackgroundColor = CLR_DARKGRAY;

LONG BackgroundColor(void) {
    LONG lIndex = pPrgData->lBackground;
    return (lIndex >= 0 && lIndex < LONG(sizeof alBackgroundColor / sizeof alBackgroundColor[0]))
               ? alBackgroundColor[lIndex]
               : lUnknownBackgroundColor;
}

BOOL ChangeBackground(void) {
    GpiSetColor(pPrgData->hpsMemory, BackgroundColor());

    // One column and one row beyond the screen, as the grids' last lines are.
    POINTL ptl = {0, 0};
    GpiMove(pPrgData->hpsMemory, &ptl);
    ptl.x = pPrgData->cxScreen;
    ptl.y = pPrgData->cyScreen;
    GpiBox(pPrgData->hpsMemory, DRO_FILL, &ptl, 1L, 1L);

    return DisplayUpdates(nullptr);
}

LONG DrawWindowFrame(void) {
    POINTL ptl = {0, 0};
    GpiMove(pPrgData->hpsMemory, &ptl);
    ptl.x = pPrgData->cxScreen - 1;
    ptl.y = pPrgData->cyScreen - 1;
    return GpiBox(pPrgData->hpsMemory, DRO_OUTLINE, &ptl, 0L, 0L);
}
