// Static controls: one line of text placed by the DT_* bits of the style,
// or a bitmap resource of the dialog's module fitted into the control.
#include <cstdlib>
#include <string>

#include "gpi/target.h"
#include "win/controls.h"
#include "win/controls/bitmap_fit.h"
#include "win/controls/control_state.h"
#include "win/controls/look.h"
#include "win/dialog/dialog_module.h"

namespace pm::win {

namespace {

// What an SS_BITMAP control keeps between paints. It owns the fitted bitmap and frees it when the
// state goes.
struct Static {
    std::string loadedFor;  // the text and size the bitmap was made for
    HBITMAP bitmap = NULLHANDLE;
    ~Static() {
        if (bitmap) GpiDeleteBitmap(bitmap);
    }
};

constexpr ControlStates<Static> statics;

// "#4000" or "4000"; 0 when the text names no id.
ULONG BitmapId(const std::string& text) {
    // "#4000" gives 4000. Text without digits, with anything after them ("12a") or with a number
    // above 0xFFFF gives 0, and no bitmap is loaded.
    const char* p = text.c_str();
    if (*p == '#') ++p;
    char* end = nullptr;
    unsigned long id = std::strtoul(p, &end, 10);
    return (end != p && *end == '\0' && id <= 0xFFFF) ? ULONG(id) : 0;
}

// Loads on demand: the key joins text and size, such as "#4000@64x32", so a new text or a resize
// replaces the bitmap at the next paint and other paints reuse it.
void PaintBitmap(HWND hwnd, HPS hps, Static& s, const RECTL& r) {
    std::string text = look::WindowText(hwnd);
    std::string key = text + "@" + std::to_string(r.xRight) + "x" + std::to_string(r.yTop);
    if (key != s.loadedFor) {
        if (s.bitmap) GpiDeleteBitmap(s.bitmap);
        s.bitmap = NULLHANDLE;
        // Set before the load, so a failed one is not tried again at each paint, only when the
        // text or size changes.
        s.loadedFor = key;
        if (ULONG id = BitmapId(text)) s.bitmap = FitBitmap(hps, DialogModule(hwnd), id, r.xRight, r.yTop);
    }
    const auto pels = s.bitmap ? pm::gpi::BitmapSurface(s.bitmap) : nullptr;
    if (!pels) return;
    // centred in the control
    LONG x = (r.xRight - pels->Width()) / 2, y = (r.yTop - pels->Height()) / 2;
    pm::gpi::DrawSurface(hps, x, y, *pels, 0, 0, pels->Width(), pels->Height());
}

void Paint(HWND hwnd) {
    HPS hps = look::BeginFacePaint(hwnd);
    if (!hps) return;
    ULONG style = look::Style(hwnd);
    RECTL r = look::WindowRect(hwnd);
    switch (style & 0x3F) {
    case SS_TEXT: {
        bool enabled = !(style & WS_DISABLED);
        // The style carries its DT_* bits in 0xFF00. The two masked out would make the call erase
        // or measure, and the face is painted already.
        ULONG flags = (style & 0xFF00) & ~ULONG(DT_ERASERECT | DT_QUERYEXTENT);
        look::Text(hps, look::WindowText(hwnd), r, enabled ? look::kText : look::kGreyText, flags);
        break;
    }
    case SS_BITMAP:
        PaintBitmap(hwnd, hps, *statics.Get(hwnd), r);
        break;
    case SS_GROUPBOX:
        // The frame's top edge lies 6 pels below the control's, so the title, drawn afterwards
        // from the very top, sits across it.
        look::Bevel(hps, RECTL{r.xLeft, r.yBottom, r.xRight, r.yTop - 6}, false, 1);
        look::Text(hps, look::WindowText(hwnd), RECTL{r.xLeft + 6, r.yBottom, r.xRight, r.yTop}, look::kText,
                   DT_LEFT | DT_TOP | DT_ERASERECT);
        break;
    case SS_FGNDRECT:
        look::Fill(hps, r, look::kDark);
        break;
    case SS_HALFTONERECT:
        look::Fill(hps, r, look::kShadow);
        break;
    case SS_FGNDFRAME:
        look::Outline(hps, r, look::kDark);
        break;
    case SS_HALFTONEFRAME:
        look::Outline(hps, r, look::kShadow);
        break;
    default:  // the background kinds: the face is all
        break;
    }
    WinEndPaint(hps);
}

}  // namespace

MRESULT StaticProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
    case WM_CREATE:
        statics.Create(hwnd);
        return MRFROMLONG(FALSE);
    case WM_PAINT:
        Paint(hwnd);
        return 0;
    case WM_ENABLE:  // text greys when disabled
        // Only the text kind looks at WS_DISABLED when painting, so the others need no repaint.
        if ((look::Style(hwnd) & 0x3F) == SS_TEXT) WinInvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    case WM_QUERYDLGCODE:
        // A dialog reads this code to tell labels from buttons when a mnemonic is typed.
        return MRFROMLONG(DLGC_STATIC);
    default:
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

}  // namespace pm::win
