// Message boxes: the text in centred lines ("\n" breaks them), a row of
// buttons whose ids are the MBID_ values they return, centred on the screen
// and run modally like any dialog.
#include <algorithm>
#include <string>
#include <vector>

#include "base/last_error.h"
#include "display/display.h"
#include "win/controls/control_state.h"
#include "win/controls/look.h"
#include "win/dialog/dialog.h"
#include "win/system.h"

namespace pm::win {

namespace {

struct BoxButton {
    USHORT id;
    const char* text;
};

// The low four bits of style choose the set, and a value with no case of its own gets a lone OK.
// The list is never empty, which the size() - 1 in Layout and WinMessageBox relies on.
std::vector<BoxButton> ButtonsOf(ULONG style) {
    switch (style & 0x000F) {
    case MB_OKCANCEL: return {{MBID_OK, "OK"}, {MBID_CANCEL, "Cancel"}};
    case MB_RETRYCANCEL: return {{MBID_RETRY, "~Retry"}, {MBID_CANCEL, "Cancel"}};
    case MB_ABORTRETRYIGNORE: return {{MBID_ABORT, "~Abort"}, {MBID_RETRY, "~Retry"}, {MBID_IGNORE, "~Ignore"}};
    case MB_YESNO: return {{MBID_YES, "~Yes"}, {MBID_NO, "~No"}};
    case MB_YESNOCANCEL: return {{MBID_YES, "~Yes"}, {MBID_NO, "~No"}, {MBID_CANCEL, "Cancel"}};
    case MB_CANCEL: return {{MBID_CANCEL, "Cancel"}};
    case MB_ENTER: return {{MBID_ENTER, "~Enter"}};
    case MB_ENTERCANCEL: return {{MBID_ENTER, "~Enter"}, {MBID_CANCEL, "Cancel"}};
    default: return {{MBID_OK, "OK"}};
    }
}

// Splits at "\n" and drops "\r", so "a\r\nb" gives "a" and "b". There is at least one line: null
// or empty text gives one empty line, and a "\n" at the end adds an empty line below the text.
std::vector<std::string> Lines(PCSZ text) {
    std::vector<std::string> lines(1);
    for (const char* p = text ? text : ""; *p; ++p) {
        if (*p == '\n') lines.emplace_back();
        else if (*p != '\r') lines.back() += *p;
    }
    return lines;
}

// What Esc and Close give: Cancel when there is one, else a lone button's id.
constexpr ControlStates<USHORT> escapeResults;

// A button's id is itself the result of the box. Only DID_CANCEL is looked up first, because Esc
// can send it when the box has no Cancel button.
MRESULT MessageBoxProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
    case WM_COMMAND: {
        USHORT id = SHORT1FROMMP(mp1);
        if (id == DID_CANCEL) {
            auto esc = escapeResults.Find(hwnd);
            if (!esc || !*esc) return 0;  // no way out but a button
            id = *esc;
        }
        WinDismissDlg(hwnd, id);
        return 0;
    }
    case WM_DESTROY:
        // The entry made by WinMessageBox goes with the window, before the dialog's own clean-up
        // runs.
        escapeResults.Destroy(hwnd);
        return WinDefDlgProc(hwnd, msg, mp1, mp2);
    default:
        return WinDefDlgProc(hwnd, msg, mp1, mp2);
    }
}

DialogLayout Layout(PCSZ text, PCSZ caption, ULONG idWindow, ULONG style, const std::vector<BoxButton>& buttons) {
    const LONG fh = look::FontHeight(), avg = look::AvgCharWidth();
    const LONG border = std::max<LONG>(1, WinQuerySysValue(HWND_DESKTOP, SV_CXDLGFRAME));
    const LONG title = WinQuerySysValue(HWND_DESKTOP, SV_CYTITLEBAR);
    const LONG margin = std::max<LONG>(8, 2 * avg), lineHeight = fh + 2, gap = avg + 2;
    const LONG buttonCy = fh + 10;

    std::vector<std::string> lines = Lines(text);
    LONG textCx = 0;
    for (const std::string& line : lines) textCx = std::max(textCx, look::TextWidth(line));
    LONG buttonCx = 0;
    for (const BoxButton& b : buttons) buttonCx = std::max(buttonCx, look::TextWidth(b.text) + 4 * avg);
    // All buttons share the width of the widest, and none is narrower than ten average characters.
    buttonCx = std::max(buttonCx, 10 * avg);
    LONG rowCx = LONG(buttons.size()) * buttonCx + LONG(buttons.size() - 1) * gap;

    // The screen in the box's own pels: it is drawn at the output's scale.
    const LONG scale = OutputScale();
    LONG screenCx = WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN) / scale;
    LONG screenCy = WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN) / scale;
    // With avg 6, border 4 and two 60 pel buttons the row is 128 wide; the minimum of 180 wins
    // over it, so cx is 180 + 24 + 8 = 212. The screen's width is the upper limit.
    LONG cx = std::min(std::max({textCx, rowCx, 30 * avg}) + 2 * margin + 2 * border, std::max<LONG>(screenCx, 1));
    LONG cy = 2 * border + title + margin + LONG(lines.size()) * lineHeight + margin + buttonCy + margin / 2;

    DialogLayout layout;
    layout.title = caption ? caption : "";
    layout.id = USHORT(idWindow);
    layout.style = WS_SAVEBITS | FS_DLGBORDER | WS_VISIBLE;
    layout.frameFlags = FCF_TITLEBAR | FCF_DLGBORDER | ((style & MB_MOVEABLE) ? FCF_SYSMENU : 0);
    // CreateDialogFrame multiplies this position by the scale on the desktop. A 1280 pel screen at
    // scale 2 counts as 640 here, so a box 212 wide gets x = 214, is placed at 428 and covers 424,
    // with 428 left on the right.
    LONG x = (screenCx - cx) / 2, y = (screenCy - cy) / 2;
    layout.rect = RECTL{x, y, x + cx, y + cy};

    // Bits 8 to 11 hold the default button's index, cut to the last button: 0x0200 with two
    // buttons gives 1.
    size_t defIndex = std::min<size_t>((style & 0x0F00) >> 8, buttons.size() - 1);
    LONG bx = (cx - rowCx) / 2, by = border + margin / 2;
    for (size_t i = 0; i < buttons.size(); ++i) {
        ULONG bs = WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON | (i == defIndex ? BS_DEFAULT : 0) | (i == 0 ? WS_GROUP : 0);
        layout.controls.push_back(
            ControlLayout{WC_BUTTON, buttons[i].id, buttons[i].text, bs, RECTL{bx, by, bx + buttonCx, by + buttonCy}});
        bx += buttonCx + gap;
    }
    // Lines go from the top down. In the example above the first spans 66 to 84 and the second 48
    // to 66, one margin above the buttons, which end at 36.
    LONG top = cy - border - title - margin;
    for (const std::string& line : lines) {
        layout.controls.push_back(ControlLayout{WC_STATIC, USHORT(0xFFFF), line, WS_VISIBLE | SS_TEXT | DT_CENTER | DT_VCENTER,
                                            RECTL{border + margin, top - lineHeight, cx - border - margin, top}});
        top -= lineHeight;
    }
    return layout;
}

}  // namespace

}  // namespace pm::win

using namespace pm::win;

ULONG WinMessageBox(HWND hwndParent, HWND hwndOwner, PCSZ pszText, PCSZ pszCaption, ULONG idWindow, ULONG flStyle) {
    if (!pm::display::Current()) {
        pm::SetLastError(PMERR_NOT_IN_A_PM_SESSION);
        return MBID_ERROR;
    }
    std::vector<BoxButton> buttons = ButtonsOf(flStyle);
    DialogLayout layout = Layout(pszText, pszCaption, idWindow, flStyle, buttons);
    // Stays 0 for sets such as Yes/No, which MessageBoxProc takes as "ignore Esc".
    USHORT escape = 0;
    for (const BoxButton& b : buttons)
        if (b.id == MBID_CANCEL) escape = MBID_CANCEL;
    if (!escape && buttons.size() == 1) escape = buttons[0].id;

    HWND box = CreateDialog(layout, hwndParent ? hwndParent : HWND_DESKTOP, hwndOwner, MessageBoxProc, NULLHANDLE,
                            nullptr);
    if (!box) return MBID_ERROR;
    *escapeResults.Create(box) = escape;
    // The default button has the focus, so Enter and Space both press it.
    size_t defIndex = std::min<size_t>((flStyle & 0x0F00) >> 8, buttons.size() - 1);
    // The index has to be worked out as in Layout, or the focus and BS_DEFAULT would fall on
    // different buttons.
    WinSetFocus(HWND_DESKTOP, WinWindowFromID(box, buttons[defIndex].id));
    ULONG result = WinProcessDlg(box);
    // Dismissing only ends the modal loop. The window is destroyed here, after its result has been
    // read.
    WinDestroyWindow(box);
    return result;
}
