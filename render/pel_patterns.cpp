// One-pel structure for the pixel clock and phase of analog inputs: drawn on
// a tile of a few rows and copied down the screen.
#include "core/prgdata.h"
#include "render/drawing.h"
#include "render/render.h"

// Even, so the checkerboard's rows keep their phase from tile to tile.
#define TILE_ROWS 64

static BOOL CreatePatternTile(TILE* ptile) {
    if (!CreateTile(ptile, pPrgData->cxScreen, TILE_ROWS)) return FALSE;
    GpiSetColor(ptile->hps, BackgroundColor());
    FillArea(ptile->hps, 0, 0, ptile->cx - 1, ptile->cy - 1);
    GpiSetColor(ptile->hps, PatternColor());
    return TRUE;
}

static LONG FinishPatternTile(TILE* ptile) {
    RepeatTile(ptile);
    DestroyTile(ptile);
    GpiSetColor(pPrgData->hpsMemory, PatternColor());
    return DrawWindowFrame();
}

// Vertical lines on the even columns, the first on column 0.
LONG MakeLines(void) {
    TILE tile;
    if (CreatePatternTile(&tile)) {
        for (LONG x = 0; x < tile.cx; x += 2) {
            POINTL ptl = {x, 0};
            GpiMove(tile.hps, &ptl);
            ptl.y = tile.cy - 1;
            GpiLine(tile.hps, &ptl);
        }
    }
    return FinishPatternTile(&tile);
}

// The pattern colour where column plus row from the top is even, so on the
// screen's upper-left pel: diagonals x - y = k for odd k in tile rows y,
// whose top row lands on the screen's top row.
LONG MakeCheckerboard(void) {
    TILE tile;
    if (CreatePatternTile(&tile)) {
        for (LONG k = 1 - tile.cy; k < tile.cx; k += 2) {
            LONG y0 = k < 0 ? -k : 0;
            LONG y1 = tile.cx - 1 - k < tile.cy - 1 ? tile.cx - 1 - k : tile.cy - 1;
            POINTL ptl = {k + y0, y0};
            GpiMove(tile.hps, &ptl);
            ptl = {k + y1, y1};
            GpiLine(tile.hps, &ptl);
        }
    }
    return FinishPatternTile(&tile);
}
