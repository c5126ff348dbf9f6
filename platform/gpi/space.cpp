// Device contexts and presentation spaces.
#include <cstring>
#include <memory>

#include "base/last_error.h"
#include "gpi/color.h"
#include "gpi/device.h"
#include "gpi/objects.h"
#include "gpi/target.h"
#include "pmgpi.h"

namespace pm::gpi {

PixelFormat DeviceFormat() { return ScreenFormat(); }

namespace {

// Takes ownership of the space and gives it the default colour table before its handle exists, so
// no caller can find one without colours. A null handle from the table becomes a Failure.
Result<HPS> AddSpace(std::unique_ptr<Ps> ps) {
    ps->table = DefaultColorTable();
    if (HPS hps = Spaces().Add(std::move(ps))) return hps;
    return Failure{"no handle left for a space", PMERR_INSUFFICIENT_MEMORY};
}

}  // namespace

Result<HPS> CreateWindowPS(std::shared_ptr<Surface> surface, POINTL origin, RECTL clip, HWND owner) {
    auto ps = std::make_unique<Ps>();
    ps->owner = owner;
    // The format has to be read before the next line moves the surface away, which leaves the
    // parameter null.
    ps->format = surface->Format();
    ps->window = std::move(surface);
    ps->origin = origin;
    ps->clip = clip;
    return AddSpace(std::move(ps));
}

void SetWindowPSClip(HPS hps, RECTL clip) {
    // A memory space is left alone, since its clip comes from its bitmap; an unknown handle is
    // ignored too.
    if (auto ps = Spaces().Get(hps); ps && ps->window) ps->clip = clip;
}

Result<ReleasedSpace> ReleaseWindowPS(HPS hps) {
    auto ps = Spaces().Get(hps);
    // The order matters: a memory space is refused before Remove runs, so its handle stays valid.
    // Remove also fails the call if the handle went away after Get.
    if (!ps || !ps->window || !Spaces().Remove(hps)) return Failure{"not a window's space", PMERR_INVALID_HPS};
    // The local pointer keeps the space alive after its removal, so its fields can still be read.
    return ReleasedSpace{ps->owner, ps->clip};
}

}  // namespace pm::gpi

using namespace pm::gpi;
using pm::SetLastError;

HDC DevOpenDC(HAB hab, LONG lType, PCSZ pszToken, LONG lCount, PDEVOPENDATA pdopData, HDC hdcComp) {
    if (lType != OD_MEMORY) {
        SetLastError(PMERR_INV_DC_TYPE);
        return NULLHANDLE;
    }
    // A count of 0 passes with a null pdopData; a positive count does not.
    if (lCount < 0 || (lCount > 0 && !pdopData)) {
        SetLastError(PMERR_INV_LENGTH_OR_COUNT);
        return NULLHANDLE;
    }
    auto dc = std::make_unique<Dc>();
    dc->format = DeviceFormat();
    // The format of a compatible context replaces the device's; if hdcComp is invalid, FindDc has
    // already set the error.
    if (hdcComp) {
        const auto comp = FindDc(hdcComp);
        if (!comp) return NULLHANDLE;
        dc->format = comp->format;
    }
    HDC hdc = Dcs().Add(std::move(dc));
    if (!hdc) SetLastError(PMERR_INSUFFICIENT_MEMORY);
    return hdc;
}

// Spaces made on the context keep working: they copied its format.
HDC DevCloseDC(HDC hdc) {
    if (!Dcs().Remove(hdc)) {
        SetLastError(PMERR_INVALID_HDC);
        return HDC(DEV_ERROR);
    }
    return HDC(DEV_OK);
}

HPS GpiCreatePS(HAB hab, HDC hdc, PSIZEL psizlSize, ULONG flOptions) {
    const auto dc = FindDc(hdc);
    if (!dc) return NULLHANDLE;
    // A null size is accepted, and so are zero extents; only negative ones are refused.
    if (psizlSize && (psizlSize->cx < 0 || psizlSize->cy < 0)) {
        SetLastError(PMERR_PARAMETER_OUT_OF_RANGE);
        return NULLHANDLE;
    }
    auto ps = std::make_unique<Ps>();
    ps->dc = hdc;
    ps->format = dc->format;
    auto hps = AddSpace(std::move(ps));
    if (!hps) {
        SetLastError(hps.Error());
        return NULLHANDLE;
    }
    return *hps;
}

BOOL GpiDestroyPS(HPS hps) {
    auto ps = Spaces().Remove(hps);
    if (!ps) {
        SetLastError(PMERR_INVALID_HPS);
        return FALSE;
    }
    // Pending drawing is brought into the pels before the bitmap is let go, and clearing
    // selectedIn marks it as free for another space.
    if (auto bm = Bitmaps().Get(ps->bitmap)) {
        FlushBitmap(*bm);
        bm->selectedIn = NULLHANDLE;
    }
    return TRUE;
}

// Pairs of (planes, bits per pel), the device's own format first.
BOOL GpiQueryDeviceBitmapFormats(HPS hps, LONG lCount, PLONG alArray) {
    const auto ps = FindPs(hps);
    if (!ps) return FALSE;
    if (lCount <= 0 || !alArray) {
        SetLastError(PMERR_INV_LENGTH_OR_COUNT);
        return FALSE;
    }
    const bool deep = ps->format == pm::PixelFormat::Xrgb8888;
    // Xrgb8888 lists depths 24, 32, 16; any other format lists 16, 24, 32.
    const LONG formats[] = {1, deep ? 24 : 16, 1, deep ? 32 : 24, 1, deep ? 16 : 32};
    // lCount counts LONGs, not pairs: 4 returns two pairs, 8 returns all three and then two zeros.
    for (LONG i = 0; i < lCount; ++i) alArray[i] = size_t(i) < std::size(formats) ? formats[i] : 0;
    return TRUE;
}
