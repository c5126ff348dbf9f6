/*
 * Draws a line of text once into an off-screen bitmap, records which pels came out white, and
 * answers queries about single pels from that record at any whole scale. LabelInk gets the record
 * from InkOf, which calls DrawnInk only for a text it has not met before. Widths and heights come
 * from the same font measures, so they agree with the record.
 */
#include "model/label_model.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "gpi/target.h"
#include "text/text.h"

namespace model {
namespace {

// The ink of a line of text at the font's size, as the font draws it from
// the left of a box exactly its width.
struct Ink {
    // Pel (x, y) is kept at y * cx + x.
    LONG cx = 0, cy = 0;
    std::vector<bool> pels;  // bottom row first
};

Ink DrawnInk(const std::string& text) {
    Ink ink;
    ink.cx = pm::text::TextWidth(text);
    ink.cy = pm::text::Metrics().height;
    // With no width or height pels stays empty; LabelInk's range check then turns every query away
    // before indexing.
    if (ink.cx <= 0 || ink.cy <= 0) return ink;
    HDC hdc = DevOpenDC(NULLHANDLE, OD_MEMORY, "*", 0L, nullptr, NULLHANDLE);
    SIZEL page = {0, 0};
    HPS hps = GpiCreatePS(NULLHANDLE, hdc, &page, PU_PELS | GPIF_DEFAULT | GPIT_MICRO | GPIA_ASSOC);
    LONG formats[2] = {0, 0};
    GpiQueryDeviceBitmapFormats(hps, 2L, formats);
    BITMAPINFOHEADER2 bmih = {};
    bmih.cbFix = sizeof bmih;
    bmih.cx = ULONG(ink.cx);
    bmih.cy = ULONG(ink.cy);
    bmih.cPlanes = USHORT(formats[0]);
    bmih.cBitCount = USHORT(formats[1]);
    HBITMAP hbm = GpiCreateBitmap(hps, &bmih, 0L, nullptr, nullptr);
    GpiSetBitmap(hps, hbm);
    // Black under the text makes exact white the sign of ink.
    GpiSetColor(hps, CLR_BLACK);
    POINTL ptl = {0, 0};
    GpiMove(hps, &ptl);
    ptl = {ink.cx - 1, ink.cy - 1};
    GpiBox(hps, DRO_FILL, &ptl, 0, 0);
    RECTL rcl = {0, 0, ink.cx, ink.cy};
    WinDrawText(hps, LONG(text.size()), text.c_str(), &rcl, CLR_WHITE, 0, DT_LEFT | DT_TOP);
    {
        const auto pels = pm::gpi::BitmapSurface(hbm);
        for (LONG y = 0; y < ink.cy; ++y)
            for (LONG x = 0; x < ink.cx; ++x)
                ink.pels.push_back(pm::RgbFromPel(pels->Format(), pels->PelAt(x, y)) == 0xFFFFFF);
    }
    // A bitmap still selected into a space cannot be deleted, so it is deselected first.
    GpiSetBitmap(hps, NULLHANDLE);
    GpiDeleteBitmap(hbm);
    GpiDestroyPS(hps);
    DevCloseDC(hdc);
    return ink;
}

// Entries are never removed or replaced, so the reference stays good after the lock is released.
const Ink& InkOf(const std::string& text) {
    static std::mutex lock;
    static std::map<std::string, std::unique_ptr<Ink>> cache;
    std::lock_guard<std::mutex> held(lock);
    auto& ink = cache[text];
    if (!ink) ink = std::make_unique<Ink>(DrawnInk(text));
    return *ink;
}

}  // namespace

// With a line height of 16, a 2160-row screen gives 2160 / 960 = 2.25, so 2.
LONG LabelScale(LONG cyScreen) {
    const LONG h = pm::text::Metrics().height;
    return h > 0 ? std::max<LONG>(1, std::lround(double(cyScreen) / (60.0 * h))) : 1;
}

LONG LabelWidth(const std::string& text, LONG k) { return k * pm::text::TextWidth(text); }
LONG LabelHeight(LONG k) { return k * pm::text::Metrics().height; }

bool LabelInk(const std::string& text, LONG k, LONG x, LONG y) {
    const Ink& ink = InkOf(text);
    // Negatives must go before the division, which truncates toward zero: -1 / 3 would read column
    // 0.
    if (x < 0 || y < 0 || x >= k * ink.cx || y >= k * ink.cy) return false;
    return ink.pels[size_t(y / k) * size_t(ink.cx) + size_t(x / k)];
}

}  // namespace model
