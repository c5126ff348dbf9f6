// Geometry at any aspect: square cells centred on the screen, a large circle
// and one in each corner, the screen's size in the middle.
#include <cstdio>
#include <initializer_list>

#include "core/prgdata.h"
#include "render/drawing.h"
#include "render/render.h"

// The lines of one direction along len pels: through the middle pel, or
// both middle pels where len is even, and every step pels outward from
// them; with no step (a screen too small for cells) the middle alone.
static VOID DrawCentredLines(HPS hps, LONG len, LONG lStep, BOOL fVertical) {
    LONG cx = pPrgData->cxScreen, cy = pPrgData->cyScreen;
    LONG pLow = (len - 1) / 2, pHigh = len / 2;
    for (LONG i = 0; i == 0 || (lStep > 0 && pLow - i * lStep >= 0); ++i) {
        for (LONG p : {pLow - i * lStep, pHigh + i * lStep}) {
            if (fVertical)
                FillArea(hps, p, 0, p, cy - 1);
            else
                FillArea(hps, 0, p, cx - 1, p);
            if (pLow == pHigh && i == 0) break;
        }
    }
}

// The size just above the middle, centred across; left out where it does
// not fit inside the outline.
static VOID DrawSize(void) {
    LONG cx = pPrgData->cxScreen, cy = pPrgData->cyScreen;
    CHAR szSize[32];
    std::snprintf(szSize, sizeof szSize, "%d x %d", (int)cx, (int)cy);
    SIZEL sizl = NoticeSize(szSize);
    LONG x = (cx - sizl.cx) / 2, y = cy / 2 + 1;
    if (sizl.cy > 0 && x >= 1 && y + sizl.cy <= cy - 1) DrawNoticeAt(szSize, x, y);
}

// The cells' side is an eighth of the shorter side's half (from the pel
// beside its middle to its edge), so that side holds sixteen whole cells
// and falls short of its edges by fewer than eight pels; the longer side
// holds as many as fit from the middle out, the rest an equal strip at
// either end. The large circle touches the shorter sides, the corner ones
// (a radius of an eighth of the shorter side) their two edges.
LONG MakeGeometry(void) {
    HPS hps = pPrgData->hpsMemory;
    LONG cx = pPrgData->cxScreen, cy = pPrgData->cyScreen;
    LONG cShort = cx < cy ? cx : cy;
    LONG lStep = (cShort - 1) / 2 / 8;
    if (lStep < 2) lStep = 0;

    UseRgbColors(hps);
    GpiSetColor(hps, PatternRgb());
    DrawCentredLines(hps, cx, lStep, TRUE);
    DrawCentredLines(hps, cy, lStep, FALSE);
    // In half pels: the large circle's centre lies between pels where a side is even.
    GpiHalfPelEllipse(hps, DRO_OUTLINE, cx - 1, cy - 1, cShort - 1, cShort - 1);
    LONG lRadius = cShort / 8;
    if (lRadius >= 2) {
        LONG d = 2 * lRadius;
        for (LONG x2 : {d, 2 * (cx - 1) - d})
            for (LONG y2 : {d, 2 * (cy - 1) - d}) GpiHalfPelEllipse(hps, DRO_OUTLINE, x2, y2, d, d);
    }
    UseIndexColors(hps);
    DrawSize();

    GpiSetColor(hps, PatternColor());
    return DrawWindowFrame();
}
