/*
 * Draws the test image into a memory bitmap and writes it to a PNG file, without a window. The
 * drawing routines take no arguments and work through the global record pPrgData, so RenderImage
 * fills in size and choices there before it calls them, and borrows a temporary record when there
 * is none. Failures print one line and give 2, which the caller can pass on as the exit status;
 * success gives 0.
 */
#include "core/render_export.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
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

// The canvas is the screen and one pel more on every side.
static uint64_t CanvasBytes(uint64_t cx, uint64_t cy, uint64_t cbPel) { return (cx + 2) * (cy + 2) * cbPel; }

// Why a canvas of cx x cy could not be made: over the graphics part's cap,
// with the largest sizes under it, or short of memory.
static std::string NoCanvasText(LONG cx, LONG cy) {
    const std::string size = std::to_string(cx) + "x" + std::to_string(cy);
    const uint64_t cbPel = pPrgData->sBitCount == 16 ? 2 : 4;  // 24-bit colour is kept in 32-bit pels (XRGB)
    const uint64_t cbMax = pm::host::MaxBitmapBytes();
    // The size is within the cap, so memory is what ran out.
    if (CanvasBytes(cx, cy, cbPel) <= cbMax) return "not enough memory for an image of " + size + " pels";

    const LONG most = pm::host::kMaxScreenSide;
    // The square root only gives a starting point, less the 2 border pels; the two loops then
    // correct any rounding. With a cap of 1 GiB and 4 bytes a pel, 16384 - 2 gives 16382, if the
    // side limit allows it.
    LONG side = std::min<LONG>(most, LONG(std::sqrt(double(cbMax / cbPel))) - 2);
    while (side < most && CanvasBytes(side + 1, side + 1, cbPel) <= cbMax) ++side;
    while (side > 0 && CanvasBytes(side, side, cbPel) > cbMax) --side;
    // Signed, because a very wide image can leave fewer than 2 rows and the result drops below 1.
    // At 1 GiB, 4 bytes a pel and width 30000, 268435456 / 30002 is 8947 rows, so 8945 without the
    // border.
    const LONG cyAtWidth = LONG(std::min<int64_t>(most, int64_t(cbMax / cbPel / uint64_t(cx + 2)) - 2));

    char szMax[32];
    if (cbMax % (uint64_t(1) << 30) == 0)
        snprintf(szMax, sizeof szMax, "%llu GiB", (unsigned long long)(cbMax >> 30));
    else
        snprintf(szMax, sizeof szMax, "%.1f GiB", double(cbMax) / double(uint64_t(1) << 30));
    std::string text = "an image of " + size + " pels needs a canvas larger than the " + szMax +
                       " one image may take; the largest square that fits is " + std::to_string(side) + "x" +
                       std::to_string(side);
    if (cyAtWidth >= 1)
        text += "; at width " + std::to_string(cx) + " it is " + std::to_string(cx) + "x" + std::to_string(cyAtWidth);
    return text;
}

// The presentation space goes first, as GPI does not delete a bitmap still set in one. Clearing
// the handles matters when the record outlives the call.
static void ReleaseCanvas(void) {
    GpiDestroyPS(pPrgData->hpsMemory);
    GpiDeleteBitmap(pPrgData->hbmMemory);
    pPrgData->hpsMemory = NULLHANDLE;
    pPrgData->hbmMemory = NULLHANDLE;
}

int RenderImage(const char* path, LONG cx, LONG cy, LONG background, LONG pattern, LONG lineColor) {
    if (!path || !*path) return ExportFailed("no file name for the image");
    const std::string size = std::to_string(cx) + "x" + std::to_string(cy);
    const LONG max = pm::host::kMaxScreenSide;
    // Checked before the record is touched; NoCanvasText also counts on cx being at least 1.
    if (cx < 1 || cy < 1 || cx > max || cy > max) {
        const std::string most = std::to_string(max);
        return ExportFailed("image size " + size + " out of range (1x1 to " + most + "x" + most + ")");
    }

    // A caller's record is used in place, its size and choices overwritten, and stays the caller's
    // to free.
    bool fOwnRecord = pPrgData == nullptr;
    if (fOwnRecord) {
        pPrgData = static_cast<PPRGDATA>(std::calloc(1, sizeof(PRGDATA)));
        if (!pPrgData) return ExportFailed("out of memory");
    }
    pPrgData->cxScreen = cx;
    pPrgData->cyScreen = cy;
    pPrgData->lBackground = background;
    pPrgData->lPattern = pattern;
    pPrgData->lLineColor = lineColor;

    int rc = 0;
    CreateBitmaps();
    if (!pPrgData->hbmMemory || pPrgData->hbmMemory == HBM_ERROR) {
        rc = ExportFailed(NoCanvasText(cx, cy));
    } else {
        ChangeBackground();
        ChangePattern();
        std::string error;
        // Takes cx by cy pels out of the larger canvas, so the file has the size asked for.
        if (!pm::host::WriteBitmapPng(pPrgData->hbmMemory, RECTL{0, 0, cx, cy}, path, &error))
            rc = ExportFailed(error);
    }

    // Reached after a failed CreateBitmaps as well as after a drawn image.
    ReleaseCanvas();
    if (fOwnRecord) {
        std::free(pPrgData);
        pPrgData = nullptr;
    }
    return rc;
}
