/*
 * Draws the controls' shared parts and wraps common window queries. A control starts with
 * BeginFacePaint, which puts the space in RGB mode and fills the face; the other drawing helpers
 * pass 0xRRGGBB values and so rely on that mode.
 */
#include "win/controls/look.h"

#include <string>

namespace pm::win::look {

void UseRgb(HPS hps) { GpiCreateLogColorTable(hps, 0, LCOLF_RGB, 0, 0, nullptr); }

namespace {

// A box has both corners inside: the half-open rectangle's last pels.
void Box(HPS hps, const RECTL& r, LONG rgb, LONG control) {
    // An empty rectangle would put the second corner before the first.
    if (IsEmpty(r)) return;
    GpiSetColor(hps, rgb);
    POINTL from{r.xLeft, r.yBottom}, to{r.xRight - 1, r.yTop - 1};
    GpiMove(hps, &from);
    GpiBox(hps, control, &to, 0, 0);
}

}  // namespace

void Fill(HPS hps, const RECTL& r, LONG rgb) { Box(hps, r, rgb, DRO_FILL); }

void Outline(HPS hps, const RECTL& r, LONG rgb) { Box(hps, r, rgb, DRO_OUTLINE); }

namespace {

void Line(HPS hps, LONG x0, LONG y0, LONG x1, LONG y1, LONG rgb) {
    GpiSetColor(hps, rgb);
    POINTL a{x0, y0}, b{x1, y1};
    GpiMove(hps, &a);
    GpiLine(hps, &b);
}

}  // namespace

void Bevel(HPS hps, const RECTL& r, bool raised, int width) {
    LONG top = raised ? kLight : kShadow, bottom = raised ? kShadow : kLight;
    for (int i = 0; i < width; ++i) {
        LONG l = r.xLeft + i, b = r.yBottom + i, rt = r.xRight - 1 - i, t = r.yTop - 1 - i;
        // Stops once the rings have shrunk to nothing, so a wide bevel on a small rectangle does
        // not turn inside out.
        if (rt <= l || t <= b) return;
        Line(hps, l, b, l, t, top);         // left
        Line(hps, l, t, rt, t, top);        // top
        Line(hps, rt, t, rt, b, bottom);    // right
        // Ends at l + 1 because the left line has already coloured the corner, which keeps the top
        // colour.
        Line(hps, rt, b, l + 1, b, bottom); // bottom
    }
}

void FocusMark(HPS hps, const RECTL& r) {
    GpiSetColor(hps, kDark);
    auto dot = [&](LONG x, LONG y) {
        POINTL p{x, y};
        GpiSetPel(hps, &p);
    };
    // Every second pel is set; from 3 to 10 that is 3, 5, 7 and 9.
    for (LONG x = r.xLeft; x < r.xRight; x += 2) {
        dot(x, r.yBottom);
        dot(x, r.yTop - 1);
    }
    for (LONG y = r.yBottom; y < r.yTop; y += 2) {
        dot(r.xLeft, y);
        dot(r.xRight - 1, y);
    }
}

void Text(HPS hps, std::string_view text, RECTL r, LONG rgb, ULONG flags) {
    if (text.empty()) return;
    WinDrawText(hps, LONG(text.size()), text.data(), &r, rgb, 0, flags);
}

RECTL WindowRect(HWND hwnd) {
    RECTL r{0, 0, 0, 0};
    WinQueryWindowRect(hwnd, &r);
    return r;
}

std::string WindowText(HWND hwnd) {
    LONG n = WinQueryWindowTextLength(hwnd);
    if (n <= 0) return {};
    // The extra byte takes the terminating zero, and the resize below cuts the string to what was
    // copied.
    std::string text(size_t(n) + 1, '\0');
    LONG got = WinQueryWindowText(hwnd, n + 1, text.data());
    text.resize(size_t(got > 0 ? got : 0));
    return text;
}

ULONG Style(HWND hwnd) { return WinQueryWindowULong(hwnd, QWL_STYLE); }

HWND NotifyTarget(HWND hwnd) {
    HWND owner = WinQueryWindow(hwnd, QW_OWNER);
    return owner ? owner : WinQueryWindow(hwnd, QW_PARENT);
}

HPS BeginFacePaint(HWND hwnd, RECTL* update) {
    RECTL dirty{0, 0, 0, 0};
    HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &dirty);
    // On failure the caller gets a null space, *update stays untouched and there is no painting to
    // end.
    if (!hps) return hps;
    UseRgb(hps);
    Fill(hps, WindowRect(hwnd), kFace);
    if (update) *update = dirty;
    return hps;
}

}  // namespace pm::win::look
