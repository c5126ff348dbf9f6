#include <algorithm>

#include "core/prgdata.h"
#include "render/drawing.h"

LONG LabelScale(HPS hps) {
    LONG cyText = TextHeight(hps);
    if (cyText <= 0) return 1;
    return std::max<LONG>(1, (pPrgData->cyScreen + 30 * cyText) / (60 * cyText));
}

// Drawn at the font's size, stretched to k times on a second tile (every
// target pel takes the source pel it covers, so the strokes stay whole pels)
// and copied 1:1, which the canvas draws along with its other pels.
VOID DrawLabel(HPS hps, PCSZ psz, LONG x, LONG y, LONG k, LONG lRgbFore, LONG lRgbBack) {
    LONG cx = TextWidth(hps, -1, psz), cy = TextHeight(hps);
    TILE text = {}, scaled = {};
    if (cx > 0 && cy > 0 && CreateTile(&text, cx, cy) && CreateTile(&scaled, k * cx, k * cy)) {
        GpiSetColor(text.hps, lRgbBack);
        FillArea(text.hps, 0, 0, cx - 1, cy - 1);
        RECTL rcl = {0, 0, cx, cy};
        WinDrawText(text.hps, -1, psz, &rcl, lRgbFore, 0, DT_LEFT | DT_TOP);
        POINTL aptlStretch[4] = {{0, 0}, {k * cx, k * cy}, {0, 0}, {cx, cy}};
        GpiBitBlt(scaled.hps, text.hps, 4L, aptlStretch, ROP_SRCCOPY, BBO_IGNORE);
        POINTL aptl[3] = {{x, y}, {x + k * cx, y + k * cy}, {0, 0}};
        GpiBitBlt(hps, scaled.hps, 3L, aptl, ROP_SRCCOPY, BBO_IGNORE);
    }
    DestroyTile(&scaled);
    DestroyTile(&text);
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
