#include <vector>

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
// (one pel wider where the width does not divide). A band is one row made
// here and stretched down the band.
LONG MakeRamps(void) {
    LONG cx = pPrgData->cxScreen;
    LONG cy = pPrgData->cyScreen;
    std::vector<BYTE> abRow(size_t(cx) * 3);

    for (LONG lBand = 0; lBand < 4; ++lBand) {
        // rows counted from the top
        LONG yTop = cy - 1 - PartStart(lBand, 4, cy);
        LONG yBottom = cy - PartStart(lBand + 1, 4, cy);
        if (yBottom > yTop) continue;
        for (LONG lLevel = 0; lLevel < 256; ++lLevel) {
            LONG lRgb = lLevel * alRampUnit[lBand];
            for (LONG x = PartStart(lLevel, 256, cx), x1 = PartStart(lLevel + 1, 256, cx); x < x1; ++x) {
                abRow[size_t(x) * 3] = BYTE(lRgb);
                abRow[size_t(x) * 3 + 1] = BYTE(lRgb >> 8);
                abRow[size_t(x) * 3 + 2] = BYTE(lRgb >> 16);
            }
        }
        TILE tile;
        if (CreateTileOfRow(&tile, cx, abRow.data())) StretchRowDown(&tile, yBottom, yTop);
        DestroyTile(&tile);
    }
    return DrawContrastOutline(RampRgbAt, nullptr);
}
