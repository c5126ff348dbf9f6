#include <cstdio>

#include "core/prgdata.h"
#include "render/drawing.h"
#include "render/render.h"

// One half of the screen: rows yBottom to yTop, filled with level lFill,
// with patches of the sixteen levels from lFirst.
typedef struct _LEVELROW {
    LONG yBottom, yTop;
    LONG lFill, lFirst;
} LEVELROW;

// The upper half black with 0 to 15, the lower one white with 240 to 255.
static void LevelRows(LEVELROW arow[2]) {
    LONG cy = pPrgData->cyScreen;
    LONG yHalf = cy - cy / 2;  // the upper half's bottom row
    arow[0] = {yHalf, cy - 1, 0, 0};
    arow[1] = {0, yHalf - 1, 255, 240};
}

static LONG LevelsRgbAt(LONG, LONG y, const VOID*) {
    LEVELROW arow[2];
    LevelRows(arow);
    return y >= arow[0].yBottom ? 0x000000 : 0xFFFFFF;
}

// The patches fill the middle half of a row's height, a little above its
// middle; each keeps an eighth of its sixteenth of the width clear on
// either side.
static LONG PatchTop(const LEVELROW* prow) { return prow->yTop - (prow->yTop - prow->yBottom + 1) / 8; }
static LONG PatchBottom(const LEVELROW* prow) { return PatchTop(prow) - (prow->yTop - prow->yBottom + 1) / 2 + 1; }

static void DrawPatches(HPS hps, const LEVELROW* prow) {
    LONG cx = pPrgData->cxScreen;
    if (prow->yBottom > prow->yTop) return;
    GpiSetColor(hps, prow->lFill * 0x010101);
    FillArea(hps, 0, prow->yBottom, cx - 1, prow->yTop);
    for (LONG i = 0; i < 16; ++i) {
        LONG x0 = PartStart(i, 16, cx), x1 = PartStart(i + 1, 16, cx);
        LONG lMargin = (x1 - x0) / 8;
        if (x0 + lMargin > x1 - 1 - lMargin || PatchBottom(prow) > PatchTop(prow)) continue;
        GpiSetColor(hps, (prow->lFirst + i) * 0x010101);
        FillArea(hps, x0 + lMargin, PatchBottom(prow), x1 - 1 - lMargin, PatchTop(prow));
    }
}

// Each patch's level under it, where the row has room below the patches
// and the number fits its sixteenth of the width: a cut one would mislead.
// The labels are drawn on a strip of the row's fill and copied in with the
// boxes, so the canvas is drawn in one pass.
static void DrawLabels(HPS hps, const LEVELROW* prow) {
    LONG cx = pPrgData->cxScreen;
    LONG k = LabelScale(hps);
    LONG cyLabel = k * TextHeight(hps);
    LONG yLabelTop = PatchBottom(prow) - (cyLabel / 3 + 1);  // outside, as RECTL tops are
    if (cyLabel <= 0 || yLabelTop - cyLabel <= prow->yBottom) return;
    TILE strip;
    if (CreateTile(&strip, cx, cyLabel)) {
        GpiSetColor(strip.hps, prow->lFill * 0x010101);
        FillArea(strip.hps, 0, 0, cx - 1, cyLabel - 1);
        CHAR aszLevel[16][4];
        PCSZ apsz[16];
        LONG ax[16], n = 0;
        for (LONG i = 0; i < 16; ++i) {
            LONG x0 = PartStart(i, 16, cx), x1 = PartStart(i + 1, 16, cx);
            std::snprintf(aszLevel[n], sizeof aszLevel[n], "%d", (int)(prow->lFirst + i));
            LONG cxLabel = k * TextWidth(strip.hps, -1, aszLevel[n]);
            if (cxLabel > x1 - x0) continue;
            apsz[n] = aszLevel[n];
            ax[n++] = x0 + (x1 - x0 - cxLabel) / 2;
        }
        DrawLabelRow(strip.hps, apsz, ax, n, 0, k, LABEL_RGB, prow->lFill * 0x010101);
        POINTL aptl[3] = {{0, yLabelTop - cyLabel}, {cx, yLabelTop}, {0, 0}};
        GpiBitBlt(hps, strip.hps, 3L, aptl, ROP_SRCCOPY, BBO_IGNORE);
    }
    DestroyTile(&strip);
}

// Near black and near white, for brightness and contrast.
LONG MakeLevels(void) {
    HPS hps = pPrgData->hpsMemory;
    LEVELROW arow[2];
    LevelRows(arow);

    UseRgbColors(hps);
    for (const LEVELROW& row : arow) {
        DrawPatches(hps, &row);
        DrawLabels(hps, &row);
    }
    UseIndexColors(hps);
    return DrawContrastOutline(LevelsRgbAt, nullptr);
}
