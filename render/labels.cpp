#include <algorithm>
#include <vector>

#include "core/prgdata.h"
#include "render/drawing.h"

LONG LabelScale(HPS hps) {
    LONG cyText = TextHeight(hps);
    if (cyText <= 0) return 1;
    return std::max<LONG>(1, (pPrgData->cyScreen + 30 * cyText) / (60 * cyText));
}

// Drawn at the font's size side by side on one tile, stretched to k times
// on a second (every target pel takes the source pel it covers, so the
// strokes stay whole pels) and each copied 1:1, which the canvas draws along
// with its other pels. A gap of the font's height between them keeps ink
// that reaches past one label's box off the next one's.
VOID DrawLabelRow(HPS hps, const PCSZ* apsz, const LONG* ax, LONG n, LONG y, LONG k, LONG lRgbFore, LONG lRgbBack) {
    LONG cy = TextHeight(hps);
    if (cy <= 0 || n <= 0) return;
    std::vector<LONG> acx(static_cast<size_t>(n)), axOnTile(static_cast<size_t>(n));
    LONG cxTile = 0;
    for (size_t i = 0; i < size_t(n); ++i) {
        acx[i] = TextWidth(hps, -1, apsz[i]);
        axOnTile[i] = cxTile;
        cxTile += std::max<LONG>(acx[i], 0) + cy;
    }
    TILE text = {}, scaled = {};
    if (CreateTile(&text, cxTile, cy) && CreateTile(&scaled, k * cxTile, k * cy)) {
        GpiSetColor(text.hps, lRgbBack);
        FillArea(text.hps, 0, 0, cxTile - 1, cy - 1);
        for (size_t i = 0; i < size_t(n); ++i) {
            RECTL rcl = {axOnTile[i], 0, axOnTile[i] + acx[i], cy};
            if (acx[i] > 0) WinDrawText(text.hps, -1, apsz[i], &rcl, lRgbFore, 0, DT_LEFT | DT_TOP);
        }
        POINTL aptlStretch[4] = {{0, 0}, {k * cxTile, k * cy}, {0, 0}, {cxTile, cy}};
        GpiBitBlt(scaled.hps, text.hps, 4L, aptlStretch, ROP_SRCCOPY, BBO_IGNORE);
        for (size_t i = 0; i < size_t(n); ++i) {
            POINTL aptl[3] = {{ax[i], y}, {ax[i] + k * acx[i], y + k * cy}, {k * axOnTile[i], 0}};
            if (acx[i] > 0) GpiBitBlt(hps, scaled.hps, 3L, aptl, ROP_SRCCOPY, BBO_IGNORE);
        }
    }
    DestroyTile(&scaled);
    DestroyTile(&text);
}

VOID DrawLabel(HPS hps, PCSZ psz, LONG x, LONG y, LONG k, LONG lRgbFore, LONG lRgbBack) {
    DrawLabelRow(hps, &psz, &x, 1, y, k, lRgbFore, lRgbBack);
}

SIZEL NoticeSize(PCSZ psz) {
    HPS hps = pPrgData->hpsMemory;
    LONG k = LabelScale(hps), cyText = TextHeight(hps);
    if (cyText <= 0) return {0, 0};
    return {k * TextWidth(hps, -1, psz) + 4 * k, k * cyText + 4 * k};
}

VOID DrawNoticeAt(PCSZ psz, LONG x, LONG y) {
    HPS hps = pPrgData->hpsMemory;
    LONG k = LabelScale(hps);
    SIZEL sizl = NoticeSize(psz);
    UseRgbColors(hps);
    GpiSetColor(hps, BackgroundRgb());
    FillArea(hps, x, y, x + sizl.cx - 1, y + sizl.cy - 1);
    DrawLabel(hps, psz, x + 2 * k, y + 2 * k, k, PatternRgb(), BackgroundRgb());
    UseIndexColors(hps);
}

VOID DrawNotice(PCSZ psz) {
    SIZEL sizl = NoticeSize(psz);
    LONG x = (pPrgData->cxScreen - sizl.cx) / 2, y = (pPrgData->cyScreen - sizl.cy) / 2;
    if (sizl.cy > 0 && x >= 1 && y >= 1) DrawNoticeAt(psz, x, y);
}
