// Colour bars as broadcast engineers use them in HD (the multi-format bars
// of SMPTE RP 219): 75 % bars with 40 % grey beside them, a row of 100 %
// colours and 75 % white, a ramp of the whole range, and at the bottom black
// and white with the PLUGE steps just below, at and just above black. The
// levels are the 8-bit video codes the standard gives (black 16, white 235),
// put on the screen unchanged: on a chain that shows codes 16 to 235 as
// black to white, the -2 % step merges into black when brightness is right
// and +2 % just shows; on a full-range display black shows as a dark grey.
#include "core/prgdata.h"
#include "render/drawing.h"
#include "render/render.h"

#define RAMP (-1L)  // the ramp from 0 % (16) to 100 % (235)

// A part of a row: where it ends, in 42nds of the middle three quarters of
// the width (sixths of a bar), and its colour.
typedef struct _BARPART {
    LONG lEnd;
    LONG lRgb;
} BARPART;

// A row: its top and bottom in twelfths of the height from the top, the
// colour of the side panels (the outer eighths of the width) and the parts
// between them.
typedef struct _BARROW {
    LONG lTop, lBottom;
    LONG lLeftPanel, lRightPanel;
    const BARPART* ppart;
} BARROW;

static const BARPART abpBars[] = {{6, 0xB4B4B4},  {12, 0xB4B410}, {18, 0x10B4B4}, {24, 0x10B410},
                                  {30, 0xB410B4}, {36, 0xB41010}, {42, 0x1010B4}};
static const BARPART abpFull[] = {{6, 0xEBEBEB}, {42, 0xB4B4B4}};
static const BARPART abpRamp[] = {{6, 0x101010}, {36, RAMP}, {42, 0xEBEBEB}};
static const BARPART abpPluge[] = {{9, 0x101010},  {21, 0xEBEBEB}, {26, 0x101010}, {28, 0x0C0C0C}, {30, 0x101010},
                                   {32, 0x141414}, {34, 0x101010}, {36, 0x191919}, {42, 0x101010}};

// 75 %: 180, 40 %: 104, 15 %: 49; -2 %: 12, +2 %: 20, +4 %: 25.
static const BARROW abr[4] = {
    {0, 7, 0x686868, 0x686868, abpBars},
    {7, 8, 0x10EBEB, 0x1010EB, abpFull},
    {8, 9, 0xEBEB10, 0xEB1010, abpRamp},
    {9, 12, 0x313131, 0x313131, abpPluge},
};

typedef struct _BARGEOMETRY {
    LONG xMiddle, cxMiddle;  // where the middle begins, and its width
    LONG axSixth[43];        // where each sixth of a bar begins, and the middle's end
} BARGEOMETRY;

static BARGEOMETRY BarGeometry(void) {
    LONG cx = pPrgData->cxScreen;
    BARGEOMETRY g;
    g.xMiddle = PartStart(1, 8, cx);
    g.cxMiddle = PartStart(7, 8, cx) - g.xMiddle;
    for (LONG i = 0; i <= 42; ++i) g.axSixth[i] = g.xMiddle + PartStart(i, 42, g.cxMiddle);
    return g;
}

static LONG PartX(const BARGEOMETRY* pg, LONG lSixths) { return pg->axSixth[lSixths]; }

// Ramp column j of cx has level 16 + j * 220 / cx: 16 to 235 in equal steps.
static LONG RampLevel(LONG j, LONG cx) { return 16 + j * 220 / cx; }

static const BARROW* RowAt(LONG y) {
    LONG lTwelfth = (pPrgData->cyScreen - 1 - y) * 12 / pPrgData->cyScreen;
    for (const BARROW& row : abr)
        if (lTwelfth < row.lBottom) return &row;
    return &abr[3];
}

// pv: the BARGEOMETRY, worked out once for the outline's thousands of pels.
static LONG BroadcastRgbAt(LONG x, LONG y, const VOID* pv) {
    const BARROW* prow = RowAt(y);
    const BARGEOMETRY* pg = static_cast<const BARGEOMETRY*>(pv);
    if (x < pg->xMiddle) return prow->lLeftPanel;
    if (x >= pg->xMiddle + pg->cxMiddle) return prow->lRightPanel;
    LONG lStart = 0;
    for (const BARPART* ppart = prow->ppart;; lStart = ppart++->lEnd)
        if (x < PartX(pg, ppart->lEnd)) {
            if (ppart->lRgb != RAMP) return ppart->lRgb;
            LONG x0 = PartX(pg, lStart);
            return RampLevel(x - x0, PartX(pg, ppart->lEnd) - x0) * 0x010101;
        }
}

static VOID DrawRamp(HPS hps, LONG x0, LONG x1, LONG yBottom, LONG yTop) {
    LONG cx = x1 - x0;
    for (LONG lLevel = 16; lLevel <= 235; ++lLevel) {
        LONG xa = x0 + PartStart(lLevel - 16, 220, cx), xb = x0 + PartStart(lLevel - 15, 220, cx) - 1;
        if (xa > xb) continue;
        GpiSetColor(hps, lLevel * 0x010101);
        FillArea(hps, xa, yBottom, xb, yTop);
    }
}

LONG MakeBroadcastBars(void) {
    HPS hps = pPrgData->hpsMemory;
    LONG cx = pPrgData->cxScreen, cy = pPrgData->cyScreen;
    BARGEOMETRY g = BarGeometry();

    UseRgbColors(hps);
    for (const BARROW& row : abr) {
        LONG yTop = cy - 1 - PartStart(row.lTop, 12, cy), yBottom = cy - PartStart(row.lBottom, 12, cy);
        if (yBottom > yTop) continue;
        GpiSetColor(hps, row.lLeftPanel);
        if (g.xMiddle > 0) FillArea(hps, 0, yBottom, g.xMiddle - 1, yTop);
        GpiSetColor(hps, row.lRightPanel);
        if (g.xMiddle + g.cxMiddle < cx) FillArea(hps, g.xMiddle + g.cxMiddle, yBottom, cx - 1, yTop);
        LONG lStart = 0;
        for (const BARPART* ppart = row.ppart; lStart < 42; lStart = ppart++->lEnd) {
            LONG x0 = PartX(&g, lStart), x1 = PartX(&g, ppart->lEnd);
            if (x0 >= x1) continue;
            if (ppart->lRgb == RAMP) {
                DrawRamp(hps, x0, x1, yBottom, yTop);
                continue;
            }
            GpiSetColor(hps, ppart->lRgb);
            FillArea(hps, x0, yBottom, x1 - 1, yTop);
        }
    }
    UseIndexColors(hps);
    return DrawContrastOutline(BroadcastRgbAt, &g);
}
