#include "core/render_export.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/prgdata.h"
#include "pmhost.h"
#include "render/render.h"

static int ExportFailed(const std::string& reason) {
    std::fprintf(stderr, "kaldovir: %s\n", reason.c_str());
    return 2;
}

static void ReleaseCanvas(void) {
    GpiDestroyPS(pPrgData->hpsMemory);
    GpiDeleteBitmap(pPrgData->hbmMemory);
    pPrgData->hpsMemory = NULLHANDLE;
    pPrgData->hbmMemory = NULLHANDLE;
}

int RenderImage(const char* path, LONG cx, LONG cy, LONG background, LONG pattern) {
    if (!path || !*path) return ExportFailed("no file name for the image");
    const std::string size = std::to_string(cx) + "x" + std::to_string(cy);
    const LONG max = pm::host::kMaxScreenSide;
    if (cx < 1 || cy < 1 || cx > max || cy > max) {
        const std::string most = std::to_string(max);
        return ExportFailed("image size " + size + " out of range (1x1 to " + most + "x" + most + ")");
    }

    bool fOwnRecord = pPrgData == nullptr;
    if (fOwnRecord) {
        pPrgData = static_cast<PPRGDATA>(std::calloc(1, sizeof(PRGDATA)));
        if (!pPrgData) return ExportFailed("out of memory");
    }
    pPrgData->cxScreen = cx;
    pPrgData->cyScreen = cy;
    pPrgData->lBackground = background;
    pPrgData->lPattern = pattern;

    int rc = 0;
    CreateBitmaps();
    if (!pPrgData->hbmMemory || pPrgData->hbmMemory == HBM_ERROR) {
        rc = ExportFailed("not enough memory for an image of " + size + " pels");
    } else {
        ChangeBackground();
        ChangePattern();
        std::string error;
        if (!pm::host::WriteBitmapPng(pPrgData->hbmMemory, RECTL{0, 0, cx, cy}, path, &error))
            rc = ExportFailed(error);
    }

    ReleaseCanvas();
    if (fOwnRecord) {
        std::free(pPrgData);
        pPrgData = nullptr;
    }
    return rc;
}
