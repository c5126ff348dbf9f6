#include "core/render_export.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/prgdata.h"
#include "display/display.h"
#include "gpi/target.h"
#include "image/png.h"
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
    if (cx < 1 || cy < 1 || cx > 32767 || cy > 32767)
        return ExportFailed("image size " + size + " out of range (1x1 to 32767x32767)");

    // With no display the canvas takes the graphics part's own 32-bit XRGB
    // format, and no screen buffer doubles the memory a large image needs.
    pm::display::Install(nullptr);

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
    if (!pm::gpi::BitmapSurface(pPrgData->hbmMemory)) {
        rc = ExportFailed("not enough memory for an image of " + size + " pels");
    } else {
        ChangeBackground();
        ChangePattern();
        // Asked again after drawing: the graphics part may defer drawing
        // until the pels are read.
        const pm::Surface* canvas = pm::gpi::BitmapSurface(pPrgData->hbmMemory);
        std::string error;
        if (!pm::image::WritePng(*canvas, RECTL{0, 0, cx, cy}, path, &error)) rc = ExportFailed(error);
    }

    ReleaseCanvas();
    if (fOwnRecord) {
        std::free(pPrgData);
        pPrgData = nullptr;
    }
    return rc;
}
