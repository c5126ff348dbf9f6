#include "render/drawing.h"

#include <algorithm>
#include <vector>

#include "core/prgdata.h"

LONG PartStart(LONG i, LONG n, LONG len) { return LONG((int64_t(i) * len + n - 1) / n); }

VOID FillArea(HPS hps, LONG x0, LONG y0, LONG x1, LONG y1) {
    POINTL ptl = {x0, y0};
    GpiMove(hps, &ptl);
    ptl = {x1, y1};
    GpiBox(hps, DRO_FILL, &ptl, 0L, 0L);
}

LONG TextHeight(HPS hps) {
    RECTL rcl = {0, 0, 100, 100};
    if (!WinDrawText(hps, 1, "0", &rcl, 0, 0, DT_QUERYEXTENT)) return 0;
    return rcl.yTop - rcl.yBottom;
}

LONG TextWidth(HPS hps, LONG cch, PCCH pch) {
    RECTL rcl = {0, 0, 0, 0};
    WinDrawText(hps, cch, pch, &rcl, 0, 0, DT_QUERYEXTENT);
    return rcl.xRight - rcl.xLeft;
}

VOID UseRgbColors(HPS hps) { GpiCreateLogColorTable(hps, 0, LCOLF_RGB, 0, 0, NULL); }

VOID UseIndexColors(HPS hps) { GpiCreateLogColorTable(hps, LCOL_RESET, LCOLF_DEFAULT, 0, 0, NULL); }

// Dark by its luminance (BT.709 weights) below half: red, blue and magenta
// count as dark, green, cyan and yellow as light.
static LONG ContrastColor(LONG lRgb) {
    LONG r = (lRgb >> 16) & 0xFF, g = (lRgb >> 8) & 0xFF, b = lRgb & 0xFF;
    return 2126 * r + 7152 * g + 722 * b < 128 * 10000 ? CLR_WHITE : CLR_BLACK;
}

typedef struct _RUN {
    POINTL ptlFrom, ptlTo;
    LONG lColor;
} RUN;

// The runs of equal contrast colour along n pels from ptl in steps of (dx, dy).
static void ContrastRuns(PFNRGBAT pfnRgbAt, const VOID* pv, POINTL ptl, LONG dx, LONG dy, LONG n, std::vector<RUN>* pRuns) {
    for (LONG i = 0; i < n; ++i, ptl.x += dx, ptl.y += dy) {
        LONG lColor = ContrastColor(pfnRgbAt(ptl.x, ptl.y, pv));
        if (i > 0 && pRuns->back().lColor == lColor)
            pRuns->back().ptlTo = ptl;
        else
            pRuns->push_back({ptl, ptl, lColor});
    }
}

LONG DrawContrastOutline(PFNRGBAT pfnRgbAt, const VOID* pv) {
    HPS hps = pPrgData->hpsMemory;
    LONG cx = pPrgData->cxScreen, cy = pPrgData->cyScreen;
    // bottom and top rows, then the columns between them
    std::vector<RUN> runs;
    ContrastRuns(pfnRgbAt, pv, {0, 0}, 1, 0, cx, &runs);
    if (cy > 1) ContrastRuns(pfnRgbAt, pv, {0, cy - 1}, 1, 0, cx, &runs);
    ContrastRuns(pfnRgbAt, pv, {0, 1}, 0, 1, cy - 2, &runs);
    if (cx > 1) ContrastRuns(pfnRgbAt, pv, {cx - 1, 1}, 0, 1, cy - 2, &runs);
    for (RUN& run : runs) {
        GpiSetColor(hps, run.lColor);
        GpiMove(hps, &run.ptlFrom);
        GpiLine(hps, &run.ptlTo);
    }
    return GPI_OK;
}

// pbRow: the pels of a tile one row high, or null for a tile all black.
static BOOL OpenTile(TILE* ptile, LONG cx, LONG cy, const BYTE* pbRow) {
    *ptile = {};
    ptile->cx = cx;
    ptile->cy = cy;
    ptile->hdc = DevOpenDC(pPrgData->hab, OD_MEMORY, "*", 0L, nullptr, NULLHANDLE);
    SIZEL sizlPage = {0, 0};
    ptile->hps = GpiCreatePS(pPrgData->hab, ptile->hdc, &sizlPage, PU_PELS | GPIF_DEFAULT | GPIT_MICRO | GPIA_ASSOC);
    LONG alFormats[2] = {0, 0};
    GpiQueryDeviceBitmapFormats(ptile->hps, 2L, alFormats);
    BITMAPINFOHEADER2 bmih = {};
    bmih.cbFix = sizeof(BITMAPINFOHEADER2);
    bmih.cx = ULONG(cx);
    bmih.cy = ULONG(cy);
    bmih.cPlanes = USHORT(alFormats[0]);
    bmih.cBitCount = USHORT(alFormats[1]);
    BITMAPINFO2 bmiRow = {};
    bmiRow.cbFix = 16;
    bmiRow.cx = ULONG(cx);
    bmiRow.cy = 1;
    bmiRow.cPlanes = 1;
    bmiRow.cBitCount = 24;
    ptile->hbm = pbRow ? GpiCreateBitmap(ptile->hps, &bmih, CBM_INIT, const_cast<PBYTE>(pbRow), &bmiRow)
                       : GpiCreateBitmap(ptile->hps, &bmih, 0L, nullptr, nullptr);
    UseRgbColors(ptile->hps);
    return ptile->hbm != NULLHANDLE && GpiSetBitmap(ptile->hps, ptile->hbm) != HBM_ERROR;
}

BOOL CreateTile(TILE* ptile, LONG cx, LONG cy) { return OpenTile(ptile, cx, cy, nullptr); }

BOOL CreateTileOfRow(TILE* ptile, LONG cx, const BYTE* pbRow) { return OpenTile(ptile, cx, 1, pbRow); }

VOID StretchRowDown(const TILE* ptile, LONG yBottom, LONG yTop) {
    POINTL aptl[4] = {{0, yBottom}, {ptile->cx, yTop + 1}, {0, 0}, {ptile->cx, 1}};
    GpiBitBlt(pPrgData->hpsMemory, ptile->hps, 4L, aptl, ROP_SRCCOPY, BBO_IGNORE);
}

VOID RepeatTile(const TILE* ptile) { RepeatTileOver(ptile, 0, pPrgData->cyScreen - 1); }

// Target lower-left and upper-right (outside), source lower-left: the last
// copy takes the tile's top rows that fit above yBottom.
VOID RepeatTileOver(const TILE* ptile, LONG yBottom, LONG yTop) {
    for (LONG yEnd = yTop + 1; yEnd > yBottom; yEnd -= ptile->cy) {
        LONG yStart = std::max(yBottom, yEnd - ptile->cy);
        POINTL aptl[3] = {{0, yStart}, {ptile->cx, yEnd}, {0, ptile->cy - (yEnd - yStart)}};
        GpiBitBlt(pPrgData->hpsMemory, ptile->hps, 3L, aptl, ROP_SRCCOPY, BBO_IGNORE);
    }
}

// Copies are given by target lower-left and upper-right (outside) and
// source lower-left; what lies past the tile's edge is clipped there.
VOID RepeatAcross(const TILE* ptile, LONG xFrom, LONG xDone, LONG yBottom, LONG yTop) {
    for (LONG cxBlock = xDone - xFrom; cxBlock > 0 && xDone < ptile->cx; xDone += cxBlock, cxBlock *= 2) {
        POINTL aptl[3] = {{xDone, yBottom}, {xDone + cxBlock, yTop}, {xFrom, yBottom}};
        GpiBitBlt(ptile->hps, ptile->hps, 3L, aptl, ROP_SRCCOPY, BBO_IGNORE);
    }
}

VOID DoubleOverTile(const TILE* ptile, LONG cxSeed, LONG cySeed) {
    RepeatAcross(ptile, 0, cxSeed, 0, cySeed);
    for (LONG cy = cySeed; cy > 0 && cy < ptile->cy; cy *= 2) {
        POINTL aptl[3] = {{0, cy}, {ptile->cx, 2 * cy}, {0, 0}};
        GpiBitBlt(ptile->hps, ptile->hps, 3L, aptl, ROP_SRCCOPY, BBO_IGNORE);
    }
}

VOID DestroyTile(TILE* ptile) {
    GpiSetBitmap(ptile->hps, NULLHANDLE);
    GpiDeleteBitmap(ptile->hbm);
    GpiDestroyPS(ptile->hps);
    DevCloseDC(ptile->hdc);
    *ptile = {};
}
