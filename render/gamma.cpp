// Gamma from afar: in four bands from the top (grey, red, green, blue) five
// fields of one-pel line pairs at full level and black, whose light is half
// that of the full level; in the middle of each field a solid patch at the
// level a display of the field's gamma shows with that light, 255 * 0.5 ^
// (1 / gamma). The patch that blends into its field names the display's
// gamma, per channel. Under each band's fields their gammas.
#include <algorithm>

#include "core/prgdata.h"
#include "render/drawing.h"
#include "render/render.h"

typedef struct _GAMMA {
    PCSZ pszName;
    LONG lLevel;
} GAMMA;
static const GAMMA agamma[5] = {{"1.8", 174}, {"2.0", 180}, {"2.2", 186}, {"2.4", 191}, {"2.6", 195}};

// Even, so that copies of the line pairs keep their phase.
#define LINE_PAIR_ROWS 16

// Level 1 of each band from the top.
static const LONG alGammaUnit[4] = {0x010101, 0x010000, 0x000100, 0x000001};

// One band: its rows, and those of its label strip at the bottom (none
// where the band has no room for it).
typedef struct _GAMMABAND {
    LONG yBottom, yTop;  // both included
    LONG yFields;        // the fields' bottom row; the strip lies below it
} GAMMABAND;

static GAMMABAND GammaBand(LONG lBand, LONG cyStrip) {
    LONG cy = pPrgData->cyScreen;
    GAMMABAND band;
    band.yTop = cy - 1 - PartStart(lBand, 4, cy);
    band.yBottom = cy - PartStart(lBand + 1, 4, cy);
    band.yFields = band.yTop - band.yBottom + 1 >= cyStrip + 8 ? band.yBottom + cyStrip : band.yBottom;
    return band;
}

// A field's patch: half its width and height, in its middle; the fields of
// a band have theirs on the same rows.
static VOID PatchRows(const GAMMABAND* pband, LONG* pyBottom, LONG* pyTop) {
    LONG cyField = pband->yTop - pband->yFields + 1;
    *pyBottom = pband->yFields + cyField / 4;
    *pyTop = pband->yTop - cyField / 4;
}

static BOOL FieldPatch(LONG x0, LONG x1, const GAMMABAND* pband, RECTL* prcl) {
    LONG cxField = x1 - x0;
    *prcl = {x0 + cxField / 4, 0, x1 - 1 - cxField / 4, 0};
    PatchRows(pband, &prcl->yBottom, &prcl->yTop);
    return prcl->xLeft <= prcl->xRight && prcl->yBottom <= prcl->yTop;
}

// The strip: a scaled line of text with k pels clear above and below.
static LONG StripHeight(HPS hps, LONG k) { return TextHeight(hps) > 0 ? k * TextHeight(hps) + 2 * k : 0; }

// Line pairs from the screen's top row on, which is at full level, between
// the sides: the outline there shows against their black rows.
static BOOL FullRow(LONG y) { return (pPrgData->cyScreen - 1 - y) % 2 == 0; }
static BOOL OnSide(LONG x) { return x == 0 || x == pPrgData->cxScreen - 1; }

// The bands and the fields' columns, worked out once for the outline's
// thousands of pels.
typedef struct _GAMMALAYOUT {
    GAMMABAND aband[4];
    LONG axField[6];  // field i: columns axField[i] to axField[i + 1] - 1
} GAMMALAYOUT;

static GAMMALAYOUT GammaLayout(LONG cyStrip) {
    GAMMALAYOUT layout;
    for (LONG lBand = 0; lBand < 4; ++lBand) layout.aband[lBand] = GammaBand(lBand, cyStrip);
    for (LONG i = 0; i <= 5; ++i) layout.axField[i] = PartStart(i, 5, pPrgData->cxScreen);
    return layout;
}

// pv: the GAMMALAYOUT.
static LONG GammaRgbAt(LONG x, LONG y, const VOID* pv) {
    const GAMMALAYOUT* playout = static_cast<const GAMMALAYOUT*>(pv);
    LONG lBand = (pPrgData->cyScreen - 1 - y) * 4 / pPrgData->cyScreen;
    const GAMMABAND* pband = &playout->aband[lBand];
    if (y < pband->yFields) return 0;  // the labels keep clear of the edges
    LONG lField = x * 5 / pPrgData->cxScreen;
    RECTL rcl;
    if (FieldPatch(playout->axField[lField], playout->axField[lField + 1], pband, &rcl) && x >= rcl.xLeft &&
        x <= rcl.xRight && y >= rcl.yBottom && y <= rcl.yTop)
        return agamma[lField].lLevel * alGammaUnit[lBand];
    return FullRow(y) && !OnSide(x) ? 255 * alGammaUnit[lBand] : 0;
}

// Rows yBottom to yTop of a band's fields, with their patches or without:
// a tile of an even number of rows whose top row is yTop's, copied down.
static VOID DrawFieldRows(const GAMMABAND* pband, LONG lBand, LONG yBottom, LONG yTop, BOOL fPatches) {
    LONG cx = pPrgData->cxScreen;
    TILE tile;
    if (yBottom <= yTop && cx > 2 && CreateTile(&tile, cx, LINE_PAIR_ROWS)) {
        GpiSetColor(tile.hps, 0);
        FillArea(tile.hps, 0, 0, cx - 1, LINE_PAIR_ROWS - 1);
        GpiSetColor(tile.hps, 255 * alGammaUnit[lBand]);
        for (LONG r = 0; r < LINE_PAIR_ROWS; ++r)
            if (FullRow(yTop - r)) FillArea(tile.hps, 1, LINE_PAIR_ROWS - 1 - r, cx - 2, LINE_PAIR_ROWS - 1 - r);
        for (LONG i = 0; fPatches && i < 5; ++i) {
            RECTL rcl;
            if (!FieldPatch(PartStart(i, 5, cx), PartStart(i + 1, 5, cx), pband, &rcl)) continue;
            GpiSetColor(tile.hps, agamma[i].lLevel * alGammaUnit[lBand]);
            FillArea(tile.hps, rcl.xLeft, 0, rcl.xRight, LINE_PAIR_ROWS - 1);
        }
        RepeatTileOver(&tile, yBottom, yTop);
    }
    DestroyTile(&tile);
}

// The fields above their patches, through them and below them.
static VOID DrawBand(HPS hps, LONG lBand, LONG k, LONG cyStrip) {
    LONG cx = pPrgData->cxScreen;
    GAMMABAND band = GammaBand(lBand, cyStrip);
    if (band.yBottom > band.yTop) return;
    GpiSetColor(hps, 0);
    FillArea(hps, 0, band.yBottom, cx - 1, band.yTop);
    LONG yPatchBottom, yPatchTop;
    PatchRows(&band, &yPatchBottom, &yPatchTop);
    DrawFieldRows(&band, lBand, yPatchTop + 1, band.yTop, FALSE);
    DrawFieldRows(&band, lBand, yPatchBottom, yPatchTop, TRUE);
    DrawFieldRows(&band, lBand, band.yFields, std::min(band.yTop, yPatchBottom - 1), FALSE);
    PCSZ apsz[5];
    LONG ax[5], n = 0;
    for (LONG i = 0; i < 5 && band.yFields > band.yBottom; ++i) {
        LONG x0 = PartStart(i, 5, cx), x1 = PartStart(i + 1, 5, cx);
        LONG cxLabel = k * TextWidth(hps, -1, agamma[i].pszName);
        if (cxLabel > x1 - x0 - 2) continue;
        apsz[n] = agamma[i].pszName;
        ax[n++] = x0 + (x1 - x0 - cxLabel) / 2;
    }
    DrawLabelRow(hps, apsz, ax, n, band.yBottom + k, k, LABEL_RGB, 0);
}

LONG MakeGamma(void) {
    HPS hps = pPrgData->hpsMemory;
    LONG k = LabelScale(hps);
    LONG cyStrip = StripHeight(hps, k);
    UseRgbColors(hps);
    for (LONG lBand = 0; lBand < 4; ++lBand) DrawBand(hps, lBand, k, cyStrip);
    UseIndexColors(hps);
    GAMMALAYOUT layout = GammaLayout(cyStrip);
    return DrawContrastOutline(GammaRgbAt, &layout);
}
