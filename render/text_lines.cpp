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

// A line of a phrase over and over from pen position x, cut off at xEnd.
// Every pel from a phrase's width after x on repeats a phrase's width
// further (no letter's ink reaches that far beyond its phrase), so only the
// first two phrases are drawn and the second copied on along the line.
typedef struct _PHRASELINE {
    std::string s;  // enough of the phrase for the pels drawn
    LONG x;
    LONG cxPhrase;  // the period
    LONG xDrawn;    // right edge of the pels drawn (outside)
} PHRASELINE;

static PHRASELINE PhraseLine(HPS hps, const char* pszPhrase, LONG x, LONG xEnd) {
    PHRASELINE line;
    line.x = x;
    line.cxPhrase = TextWidth(hps, -1, pszPhrase);
    line.xDrawn = line.cxPhrase > 0 && xEnd - x > 2 * line.cxPhrase ? x + 2 * line.cxPhrase : xEnd;
    // one phrase more, whose ink may reach back into the pels drawn
    do line.s += pszPhrase;
    while (line.cxPhrase > 0 && x + TextWidth(hps, LONG(line.s.size()), line.s.c_str()) < line.xDrawn + line.cxPhrase);
    return line;
}

// The drawn part of the line, its top row at yTop (outside, as RECTL tops are).
static void DrawLine(HPS hps, const PHRASELINE* pline, LONG yTop, LONG cyText) {
    RECTL rcl = {pline->x, yTop - cyText, pline->xDrawn, yTop};
    WinDrawText(hps, LONG(pline->s.size()), pline->s.c_str(), &rcl, PatternRgb(), 0, DT_LEFT | DT_TOP);
}

static void FillRows(const TILE* ptile, LONG yBottom, LONG yTop, LONG xRight) {
    if (yBottom >= yTop || xRight <= 0) return;
    GpiSetColor(ptile->hps, BackgroundRgb());
    FillArea(ptile->hps, 0, yBottom, xRight - 1, yTop - 1);
}

static void DrawSmallLine(const TILE* ptile, const char* pszPhrase, LONG yTop, LONG cyText) {
    PHRASELINE line = PhraseLine(ptile->hps, pszPhrase, INDENT, ptile->cx);
    FillRows(ptile, yTop - cyText, yTop, line.xDrawn);  // the copies fill the rest
    DrawLine(ptile->hps, &line, yTop, cyText);
    RepeatAcross(ptile, INDENT + line.cxPhrase, line.xDrawn, yTop - cyText, yTop);
}

// A large line: drawn at the font's size on a strip, as if on one of half
// the tile's width, then copied at twice the size, pel for four pels: the
// strip's rows at twice the width, then each of them to two rows, from the
// top down, as each moves up.
static void DrawLargeLine(const TILE* ptile, const char* pszPhrase, LONG yTop, LONG cyText) {
    TILE strip;
    PHRASELINE line = PhraseLine(ptile->hps, pszPhrase, INDENT / 2, (ptile->cx + 1) / 2);
    LONG yBottom = yTop - 2 * cyText;
    if (CreateTile(&strip, line.xDrawn, cyText)) {
        FillRows(&strip, 0, cyText, strip.cx);
        DrawLine(strip.hps, &line, cyText, cyText);
        POINTL aptl[4] = {{0, yBottom}, {2 * strip.cx, yBottom + cyText}, {0, 0}, {strip.cx, cyText}};
        GpiBitBlt(ptile->hps, strip.hps, 4L, aptl, ROP_SRCCOPY, BBO_IGNORE);
        for (LONG y = cyText - 1; y >= 0; --y)
            for (LONG yTo = 2 * y + 1; yTo >= 2 * y && yTo > y; --yTo) {
                POINTL aptlRow[3] = {{0, yBottom + yTo}, {2 * strip.cx, yBottom + yTo + 1}, {0, yBottom + y}};
                GpiBitBlt(ptile->hps, ptile->hps, 3L, aptlRow, ROP_SRCCOPY, BBO_IGNORE);
            }
        RepeatAcross(ptile, INDENT + 2 * line.cxPhrase, 2 * strip.cx, yBottom, yTop);
    } else {
        FillRows(ptile, yBottom, yTop, ptile->cx);
    }
    DestroyTile(&strip);
}

static void DrawRule(HPS hps, LONG y, LONG cx) {
    GpiSetColor(hps, PatternRgb());
    POINTL ptl = {0, y};
    GpiMove(hps, &ptl);
    ptl.x = cx - 1;
    GpiLine(hps, &ptl);
}

// A block of small lines with its rule, then one of large lines with its
// rule, top down; each line fills its own rows, the rest is filled apart.
LONG MakeTextLines(void) {
    HPS hps = pPrgData->hpsMemory;
    LONG cx = pPrgData->cxScreen;
    LONG cyText = TextHeight(hps);

    TILE tile;
    LONG cyBlock = GAP + SMALL_LINES * cyText + GAP + 1;
    LONG cyLargeBlock = GAP + LARGE_LINES * 2 * cyText + GAP + 1;
    if (cyText > 0 && CreateTile(&tile, cx, cyBlock + cyLargeBlock)) {
        LONG yTop = tile.cy - GAP;
        FillRows(&tile, yTop, tile.cy, cx);
        for (LONG i = 0; i < SMALL_LINES; ++i, yTop -= cyText) DrawSmallLine(&tile, apszSmallLines[i], yTop, cyText);
        FillRows(&tile, cyLargeBlock, yTop, cx);
        DrawRule(tile.hps, cyLargeBlock, cx);
        yTop = cyLargeBlock - GAP;
        FillRows(&tile, yTop, cyLargeBlock, cx);
        for (LONG i = 0; i < LARGE_LINES; ++i, yTop -= 2 * cyText) DrawLargeLine(&tile, apszLargeLines[i], yTop, cyText);
        FillRows(&tile, 1, yTop, cx);
        DrawRule(tile.hps, 0, cx);
        RepeatTile(&tile);
        DestroyTile(&tile);
    }
    GpiSetColor(hps, PatternColor());
    return DrawWindowFrame();
}
