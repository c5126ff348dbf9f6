// One-pel structure for the pixel clock and phase of analog inputs: a seed
// of two by two pels, doubled across a tile of a few rows and then down it,
// and the tile copied down the screen.
#include <cstdio>

#include "core/prgdata.h"
#include "render/drawing.h"
#include "render/render.h"

// Even, so the checkerboard's rows keep their phase from tile to tile.
#define TILE_ROWS 16

// The tile with its seed in the background colour.
static BOOL CreatePatternTile(TILE* ptile) {
    if (!CreateTile(ptile, pPrgData->cxScreen, TILE_ROWS)) return FALSE;
    GpiSetColor(ptile->hps, BackgroundRgb());
    FillArea(ptile->hps, 0, 0, 1, 1);
    return TRUE;
}

// Pel (x, y) of the seed in the pattern colour.
static VOID SeedPel(HPS hps, LONG x, LONG y) {
    GpiSetColor(hps, PatternRgb());
    FillArea(hps, x, y, x, y);
}

static VOID CopyPatternTile(TILE* ptile) {
    DoubleOverTile(ptile, 2, 2);
    RepeatTile(ptile);
    DestroyTile(ptile);
}

static LONG DrawPatternFrame(void) {
    GpiSetColor(pPrgData->hpsMemory, PatternColor());
    return DrawWindowFrame();
}

// Vertical lines on the even columns, the first on column 0.
LONG MakeLines(void) {
    TILE tile;
    if (CreatePatternTile(&tile)) {
        SeedPel(tile.hps, 0, 0);
        SeedPel(tile.hps, 0, 1);
    }
    CopyPatternTile(&tile);
    return DrawPatternFrame();
}

// The pattern colour where column plus row from the top is even, so on the
// screen's upper-left pel: the tile's top row is the screen's and its height
// is even, so in tile row y where x + y is odd.
// The other phase has the pattern colour where the sum is odd.
static VOID CopyCheckerboard(BOOL fOtherPhase) {
    TILE tile;
    if (CreatePatternTile(&tile)) {
        SeedPel(tile.hps, fOtherPhase ? 0 : 1, 0);
        SeedPel(tile.hps, fOtherPhase ? 1 : 0, 1);
    }
    CopyPatternTile(&tile);
}

LONG MakeCheckerboard(void) {
    CopyCheckerboard(FALSE);
    return DrawPatternFrame();
}

LONG FlickerFrames(void) { return pPrgData->lFlickerFrames > 0 ? pPrgData->lFlickerFrames : 1; }

// Flicker, once the user asks for it, shows its second phase every other
// FlickerFrames frames; until then it stands still in its first.
static BOOL FlickerSecondPhase(void) {
    return pPrgData->fFlashing && pPrgData->ulFlickerFrame / ULONG(FlickerFrames()) % 2 == 1;
}

// For the inversion test the checkerboard, its two phases swapped; for the
// blink the screen bare in the first phase and all in the pattern colour in
// the second, the largest step the two colours give. One line warns of the
// flashing light and says the mode and the pace.
LONG MakeFlicker(void) {
    BOOL fSecondPhase = FlickerSecondPhase();
    if (!pPrgData->fBlink) {
        CopyCheckerboard(fSecondPhase);
    } else if (fSecondPhase) {
        GpiSetColor(pPrgData->hpsMemory, PatternColor());
        FillArea(pPrgData->hpsMemory, 0, 0, pPrgData->cxScreen - 1, pPrgData->cyScreen - 1);
    }
    CHAR szNotice[96];
    std::snprintf(szNotice, sizeof szNotice, "Flashing light: Space or Enter starts or stops it (%s, %d %s a phase)",
                  pPrgData->fBlink ? "blink" : "inversion", (int)FlickerFrames(),
                  FlickerFrames() == 1 ? "frame" : "frames");
    // a screen too narrow for the whole line still gets the warning
    DrawNotice(NoticeSize(szNotice).cx <= pPrgData->cxScreen - 2 ? szNotice : "Flashing light: Space");
    return DrawPatternFrame();
}
