#include "core/prgdata.h"
#include "render/drawing.h"
#include "render/render.h"

// Grid spacing as screen dimension / divisor; the row is chosen by the width alone.
typedef struct _GRIDDIVISORS {
    LONG lFineColumn;
    LONG lFineRow;
    LONG lCoarseColumn;
    LONG lCoarseRow;
} GRIDDIVISORS;

static GRIDDIVISORS GridDivisors(LONG cxScreen) {
    switch (cxScreen) {
        case 640:
        case 800:
        case 1600:
            return {40, 30, 20, 15};
        case 1024:
        case 1152:
            return {32, 24, 16, 12};
        case 1280:
            return {40, 32, 20, 16};
        default:
            return {30, 20, 15, 10};
    }
}

// By line colour index after 0: white, black, red, green, blue.
typedef struct _LINECOLOR {
    LONG lIndex;
    LONG lRgb;
} LINECOLOR;
static const LINECOLOR alcLine[] = {
    {CLR_WHITE, 0xFFFFFF}, {CLR_BLACK, 0x000000}, {CLR_RED, 0xFF0000}, {CLR_GREEN, 0x00FF00}, {CLR_BLUE, 0x0000FF},
};

// Line colour 0, and any other a damaged profile gives: white on the black
// background, black on every other one.
static const LINECOLOR* LineColor(void) {
    LONG l = pPrgData->lLineColor;
    if (l >= 1 && l <= LONG(sizeof alcLine / sizeof alcLine[0])) return &alcLine[l - 1];
    return &alcLine[pPrgData->lBackground == 0 ? 0 : 1];
}

LONG PatternColor(void) { return LineColor()->lIndex; }
LONG PatternRgb(void) { return LineColor()->lRgb; }

// The next 16-bit grid position, or FALSE when it would not lie beyond the
// current one: a step of 0 (spacing below a pel) leaves only the line at 0,
// and a position wrapping past 32767 ends the set instead of starting over.
static BOOL NextPosition(SHORT* psPosition, SHORT sStep) {
    SHORT sNext = SHORT(*psPosition + sStep);
    if (sNext <= *psPosition) return FALSE;
    *psPosition = sNext;
    return TRUE;
}

static LONG DrawGrid(LONG lColumnDivisor, LONG lRowDivisor) {
    HPS hps = pPrgData->hpsMemory;
    LONG cx = pPrgData->cxScreen;
    LONG cy = pPrgData->cyScreen;
    SHORT sColumnStep = SHORT(cx / lColumnDivisor);
    SHORT sRowStep = SHORT(cy / lRowDivisor);
    POINTL ptl;

    GpiSetColor(hps, PatternColor());

    for (SHORT sPosition = 0; LONG(sPosition) <= cx;) {
        ptl = {LONG(sPosition), 0};
        GpiMove(hps, &ptl);
        ptl.y = cy;
        GpiLine(hps, &ptl);
        if (!NextPosition(&sPosition, sColumnStep)) break;
    }

    for (SHORT sPosition = 0; LONG(sPosition) <= cy;) {
        ptl = {0, LONG(sPosition)};
        GpiMove(hps, &ptl);
        ptl.x = cx;
        GpiLine(hps, &ptl);
        if (!NextPosition(&sPosition, sRowStep)) break;
    }

    return DrawWindowFrame();
}

LONG MakeCrossHatch1(void) {
    GRIDDIVISORS gd = GridDivisors(pPrgData->cxScreen);
    return DrawGrid(gd.lFineColumn, gd.lFineRow);
}

LONG MakeCrossHatch2(void) {
    GRIDDIVISORS gd = GridDivisors(pPrgData->cxScreen);
    return DrawGrid(gd.lCoarseColumn, gd.lCoarseRow);
}

LONG MakeCircles1(void) {
    HPS hps = pPrgData->hpsMemory;
    LONG cx = pPrgData->cxScreen;
    LONG cy = pPrgData->cyScreen;

    // the unit arc is a circle of radius 5, so multiplier n gives radius 5n
    ARCPARAMS arcp = {5, 5, 0, 0};
    GpiSetArcParams(hps, &arcp);
    GpiSetColor(hps, PatternColor());

    POINTL ptl = {cx / 2, cy / 2};
    GpiMove(hps, &ptl);
    for (SHORT sMultiplier = SHORT(cy / 10); sMultiplier > 0; sMultiplier = SHORT(sMultiplier - 2))
        GpiFullArc(hps, DRO_OUTLINE, MAKEFIXED(sMultiplier, 0));

    ptl = {0, cy / 2};
    GpiMove(hps, &ptl);
    ptl.x = cx;
    GpiLine(hps, &ptl);

    ptl = {cx / 2, 0};
    GpiMove(hps, &ptl);
    ptl.y = cy;
    GpiLine(hps, &ptl);

    return DrawWindowFrame();
}

BOOL ChangePattern(void) {
    switch (pPrgData->lPattern) {
        case 1:
            MakeCrossHatch1();
            break;
        case 2:
            MakeCrossHatch2();
            break;
        case 3:
            MakeCircles1();
            break;
        case 4:
            MakeRamps();
            break;
        case 5:
            MakeLines();
            break;
        case 6:
            MakeCheckerboard();
            break;
        case 7:
            MakeColorBars();
            break;
        case 8:
            MakeLevels();
            break;
        case 9:
            MakeTextLines();
            break;
        case 10:
            MakeGeometry();
            break;
        case 11:
            MakeGamma();
            break;
        case 12:
            MakeBroadcastBars();
            break;
        case 13:
            MakeFlicker();
            break;
        case 14:
            MakeMotion();
            break;
        default:  // 0 is "None"; other values only come from a damaged profile
            break;
    }
    return DisplayUpdates(nullptr);
}
