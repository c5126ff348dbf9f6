// Motion, for response time, ghosting and overdrive: a bar across the upper
// half and a small checkerboard of blocks across the lower half move
// MotionSpeed pels to the right a frame, in the pattern colour on the
// background, each entering again from the left once it has left; the
// speed is written between them. Each frame redraws only where they were
// and where they go.
#include <cstdio>
#include <initializer_list>

#include "core/prgdata.h"
#include "render/drawing.h"
#include "render/render.h"

#define DEFAULT_SPEED 8
#define BLOCK_CELLS 4  // a block is BLOCK_CELLS x BLOCK_CELLS cells

LONG MotionSpeed(void) { return pPrgData->lMotionSpeed > 0 ? pPrgData->lMotionSpeed : DEFAULT_SPEED; }

// A mover: its rows, its width and how far it has moved; a block's cells.
typedef struct _MOVER {
    LONG yBottom, yTop;  // both included
    LONG cx;
    LONG lMoved;
    LONG cxCell;  // 0 for the bar
} MOVER;

static MOVER Bar(void) {
    LONG cx = pPrgData->cxScreen, cy = pPrgData->cyScreen;
    return {cy / 2, cy - 2, cx / 32 > 1 ? cx / 32 : 1, pPrgData->lMotionBar, 0};
}

static MOVER Blocks(void) {
    LONG cy = pPrgData->cyScreen;
    LONG cxCell = cy / 64 > 1 ? cy / 64 : 1;
    LONG yMiddle = cy / 4;
    return {yMiddle - BLOCK_CELLS / 2 * cxCell, yMiddle + BLOCK_CELLS / 2 * cxCell - 1, BLOCK_CELLS * cxCell,
            pPrgData->lMotionBlocks, cxCell};
}

// Its way across: from one column inside the outline's left to beyond its
// right, so that its leftmost column reaches 1 and its rightmost leaves
// cxScreen - 2 behind. At frame 0 it is half way.
static LONG Way(const MOVER* pm) {
    LONG lWay = pPrgData->cxScreen - 2 + pm->cx;
    return lWay > 0 ? lWay : 1;  // a screen too narrow to show it
}
static LONG Left(const MOVER* pm) { return (Way(pm) / 2 + pm->lMoved) % Way(pm) - pm->cx + 2; }

// Columns x0 to x1 of rows yBottom to yTop in colour lRgb, within the outline.
static VOID FillLane(LONG x0, LONG x1, LONG yBottom, LONG yTop, LONG lRgb) {
    if (x0 < 1) x0 = 1;
    if (x1 > pPrgData->cxScreen - 2) x1 = pPrgData->cxScreen - 2;
    if (x0 > x1 || yBottom > yTop) return;
    GpiSetColor(pPrgData->hpsMemory, lRgb);
    FillArea(pPrgData->hpsMemory, x0, yBottom, x1, yTop);
}

// The bar whole; the blocks cell by cell, the pattern colour on the top
// left one.
static VOID DrawMover(const MOVER* pm, LONG x) {
    if (!pm->cxCell) {
        FillLane(x, x + pm->cx - 1, pm->yBottom, pm->yTop, PatternRgb());
        return;
    }
    for (LONG r = 0; r < BLOCK_CELLS; ++r)
        for (LONG c = 0; c < BLOCK_CELLS; ++c) {
            LONG yTop = pm->yTop - r * pm->cxCell;
            FillLane(x + c * pm->cxCell, x + (c + 1) * pm->cxCell - 1, yTop - pm->cxCell + 1, yTop,
                     (r + c) % 2 == 0 ? PatternRgb() : BackgroundRgb());
        }
}

static VOID DrawSpeed(void) {
    CHAR szSpeed[48];
    std::snprintf(szSpeed, sizeof szSpeed, "%d %s a frame", (int)MotionSpeed(), MotionSpeed() == 1 ? "pel" : "pels");
    SIZEL sizl = NoticeSize(szSpeed);
    MOVER blocks = Blocks();
    LONG x = (pPrgData->cxScreen - sizl.cx) / 2, y = pPrgData->cyScreen / 2 - 1 - sizl.cy;
    if (sizl.cy > 0 && x >= 1 && y > blocks.yTop) DrawNoticeAt(szSpeed, x, y);
}

LONG MakeMotion(void) {
    HPS hps = pPrgData->hpsMemory;
    MOVER bar = Bar(), blocks = Blocks();
    UseRgbColors(hps);
    DrawMover(&bar, Left(&bar));
    DrawMover(&blocks, Left(&blocks));
    UseIndexColors(hps);
    DrawSpeed();
    GpiSetColor(hps, PatternColor());
    return DrawWindowFrame();
}

// Where the movers were, cleared, and where they go, drawn in the order of
// the whole image; each repainted there.
VOID StepMotion(void) {
    HPS hps = pPrgData->hpsMemory;
    MOVER amover[2] = {Bar(), Blocks()};
    LONG* aplMoved[2] = {&pPrgData->lMotionBar, &pPrgData->lMotionBlocks};
    LONG axFrom[2];
    UseRgbColors(hps);
    for (int i = 0; i < 2; ++i) {
        MOVER* pm = &amover[i];
        axFrom[i] = Left(pm);
        FillLane(axFrom[i], axFrom[i] + pm->cx - 1, pm->yBottom, pm->yTop, BackgroundRgb());
        pm->lMoved = *aplMoved[i] = (*aplMoved[i] + MotionSpeed()) % Way(pm);
    }
    for (int i = 0; i < 2; ++i) {
        const MOVER* pm = &amover[i];
        DrawMover(pm, Left(pm));
        for (LONG x : {axFrom[i], Left(pm)}) {
            RECTL rcl = {x, pm->yBottom, x + pm->cx, pm->yTop + 1};
            DisplayUpdates(&rcl);
        }
    }
    UseIndexColors(hps);
}

LONG MotionBarLeft(void) {
    MOVER bar = Bar();
    return Left(&bar);
}
