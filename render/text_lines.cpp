// Text for focus and convergence: lines of the system font and of the same
// font at twice the size, in the pattern colour on the background, each
// block with a one-pel rule under it, repeated over the whole screen. The
// system font is hinted for one bit a pel and the larger size doubles its
// pels, so every pel is one of the two colours.
#include <string>

#include "core/prgdata.h"
#include "render/drawing.h"
#include "render/render.h"

static const char* const apszSmallLines[] = {
    "The quick brown fox jumps over the lazy dog. ",
    "THE QUICK BROWN FOX JUMPS OVER THE LAZY DOG! ",
    "0123456789 +-*/=<>()[]{} @#$%&?!.,:;'\"^_|\\ ",
    "illI1| mnrn mwMW oO0Q cl db qp ",
};
static const char* const apszLargeLines[] = {
    "The quick brown fox jumps over the lazy dog. ",
    "0123456789 ABCDEFGHIJKLMNOPQRSTUVWXYZ ",
};
#define SMALL_LINES 4
#define LARGE_LINES 2
#define GAP 2      // clear rows above each block and between text and rule
#define INDENT 2   // clear columns between the outline and the text

// The phrase repeated until it is surely wider than cx pels: no character
// of the font is narrower than two.
static std::string FillWidth(const char* pszPhrase, LONG cx) {
    std::string s;
    while (LONG(s.size()) * 2 < cx + INDENT) s += pszPhrase;
    return s;
}

// One line with its top row at yTop (outside, as RECTL tops are).
static void DrawLine(HPS hps, const std::string& s, LONG x, LONG yTop, LONG cx, LONG cyText) {
    RECTL rcl = {x, yTop - cyText, cx, yTop};
    WinDrawText(hps, LONG(s.size()), s.c_str(), &rcl, PatternColor(), 0, DT_LEFT | DT_TOP);
}

static void DrawRule(HPS hps, LONG y, LONG cx) {
    GpiSetColor(hps, PatternColor());
    POINTL ptl = {0, y};
    GpiMove(hps, &ptl);
    ptl.x = cx - 1;
    GpiLine(hps, &ptl);
}

static void FillTile(const TILE* ptile) {
    GpiSetColor(ptile->hps, BackgroundColor());
    FillArea(ptile->hps, 0, 0, ptile->cx - 1, ptile->cy - 1);
}

// The large lines: drawn at the font's size on a tile of half the width,
// then copied at twice the size, pel for four pels.
static void DrawLargeLines(const TILE* ptile, LONG yTop, LONG cyText) {
    TILE strip;
    LONG cxStrip = (ptile->cx + 1) / 2;
    if (CreateTile(&strip, cxStrip, cyText)) {
        for (LONG i = 0; i < LARGE_LINES; ++i) {
            FillTile(&strip);
            DrawLine(strip.hps, FillWidth(apszLargeLines[i], cxStrip), INDENT / 2, cyText, cxStrip, cyText);
            LONG y = yTop - 2 * cyText * (i + 1);
            POINTL aptl[4] = {{0, y}, {2 * cxStrip, y + 2 * cyText}, {0, 0}, {cxStrip, cyText}};
            GpiBitBlt(ptile->hps, strip.hps, 4L, aptl, ROP_SRCCOPY, BBO_IGNORE);
        }
    }
    DestroyTile(&strip);
}

LONG MakeTextLines(void) {
    HPS hps = pPrgData->hpsMemory;
    LONG cx = pPrgData->cxScreen;
    RECTL rcl = {0, 0, 100, 100};
    LONG cyText = WinDrawText(hps, 1, "0", &rcl, 0, 0, DT_QUERYEXTENT) ? rcl.yTop - rcl.yBottom : 0;

    TILE tile;
    // a block of small lines with its rule, then one of large lines with its rule
    LONG cyBlock = GAP + SMALL_LINES * cyText + GAP + 1;
    LONG cyLargeBlock = GAP + LARGE_LINES * 2 * cyText + GAP + 1;
    if (cyText > 0 && CreateTile(&tile, cx, cyBlock + cyLargeBlock)) {
        FillTile(&tile);
        LONG yTop = tile.cy - GAP;
        for (LONG i = 0; i < SMALL_LINES; ++i, yTop -= cyText)
            DrawLine(tile.hps, FillWidth(apszSmallLines[i], cx), INDENT, yTop, cx, cyText);
        DrawRule(tile.hps, yTop - GAP - 1, cx);
        yTop = cyLargeBlock - GAP;
        DrawLargeLines(&tile, yTop, cyText);
        DrawRule(tile.hps, 0, cx);
        RepeatTile(&tile);
        DestroyTile(&tile);
    }
    GpiSetColor(hps, PatternColor());
    return DrawWindowFrame();
}
