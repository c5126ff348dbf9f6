#include "core/prgdata.h"
#include "render/render.h"

HBITMAP CreateBitmaps(void) {
    HDC hdcMemory = DevOpenDC(pPrgData->hab, OD_MEMORY, "*", 0L, nullptr, NULLHANDLE);

    SIZEL sizlPage = {0, 0};
    pPrgData->hpsMemory =
        GpiCreatePS(pPrgData->hab, hdcMemory, &sizlPage, PU_PELS | GPIF_DEFAULT | GPIT_MICRO | GPIA_ASSOC);

    // planes, then bits per pel of the device's own format
    LONG alFormats[2] = {0, 0};
    GpiQueryDeviceBitmapFormats(pPrgData->hpsMemory, 2L, alFormats);

    BITMAPINFOHEADER2 bmih = {};
    bmih.cbFix = sizeof(BITMAPINFOHEADER2);
    bmih.cx = ULONG(pPrgData->cxScreen + 2);
    bmih.cy = ULONG(pPrgData->cyScreen + 2);
    bmih.cPlanes = USHORT(alFormats[0]);
    bmih.cBitCount = USHORT(alFormats[1]);
    pPrgData->sBitCount = SHORT(alFormats[1]);

    pPrgData->hbmMemory = GpiCreateBitmap(pPrgData->hpsMemory, &bmih, 0L, nullptr, nullptr);
    return GpiSetBitmap(pPrgData->hpsMemory, pPrgData->hbmMemory);
}

BOOL DisplayUpdates(PRECTL prclArea) {
    // While the main window is still being created the client handle is not
    // known yet; its first paint shows the whole canvas anyway.
    if (hwndc1 == NULLHANDLE) return FALSE;
    if (!prclArea) return WinInvalidateRect(hwndc1, nullptr, FALSE);
    RECTL rcl = *prclArea;
    return WinInvalidateRect(hwndc1, &rcl, FALSE);
}
