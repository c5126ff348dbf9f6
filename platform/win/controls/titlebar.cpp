// Title bars: the frame's title centred, dark blue while the frame is the
// active window, grey otherwise; dragging it moves the frame.
#include "win/controls.h"
#include "win/controls/control_state.h"
#include "win/controls/look.h"

namespace pm::win {

namespace {

// One per title bar; grab has a meaning only while dragging is set.
struct TitleBar {
    bool dragging = false;
    POINTL grab{0, 0};  // the pointer's screen position at the last step
};

constexpr ControlStates<TitleBar> titleBars;

// Dragging is measured on the screen because the bar moves along with its frame: the same pointer
// position would have new window coordinates after each step.
POINTL ScreenPoint(HWND hwnd, MPARAM mp1) {
    POINTL p = look::MousePoint(mp1);
    WinMapWindowPoints(hwnd, HWND_DESKTOP, &p, 1);
    return p;
}

void Paint(HWND hwnd) {
    RECTL dirty;
    HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &dirty);
    if (!hps) return;
    look::UseRgb(hps);
    HWND frame = WinQueryWindow(hwnd, QW_PARENT);
    // A bar without a parent counts as inactive.
    bool active = frame && WinQueryActiveWindow(HWND_DESKTOP) == frame;
    RECTL r = look::WindowRect(hwnd);
    look::Fill(hps, r, active ? look::kTitleActive : look::kTitleInactive);
    RECTL text = r;
    text.xLeft += 4;
    text.xRight -= 4;
    look::Text(hps, look::WindowText(hwnd), text, look::kTitleText, DT_CENTER | DT_VCENTER);
    WinEndPaint(hps);
}

}  // namespace

MRESULT TitleBarProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
    case WM_CREATE:
        titleBars.Create(hwnd);
        return MRFROMLONG(FALSE);
    case WM_PAINT:
        Paint(hwnd);
        return 0;
    case WM_BUTTON1DOWN: {
        const auto tKept = titleBars.Get(hwnd);
        TitleBar& t = *tKept;
        HWND frame = WinQueryWindow(hwnd, QW_PARENT);
        if (frame) WinSetActiveWindow(HWND_DESKTOP, frame);
        t.dragging = true;
        t.grab = ScreenPoint(hwnd, mp1);
        // With the capture, moves and the button's release reach the bar even when the pointer has
        // left it.
        WinSetCapture(HWND_DESKTOP, hwnd);
        return MRFROMLONG(TRUE);
    }
    case WM_MOUSEMOVE: {
        const auto tKept = titleBars.Get(hwnd);
        TitleBar& t = *tKept;
        if (!t.dragging) return WinDefWindowProc(hwnd, msg, mp1, mp2);
        POINTL now = ScreenPoint(hwnd, mp1);
        HWND frame = WinQueryWindow(hwnd, QW_PARENT);
        SWP swp{};
        // The frame moves by the pointer's step since the last message: at (100, 50), a pointer
        // going from (210, 300) to (215, 297) takes it to (105, 47). A message without movement
        // sets no position.
        if (frame && (now.x != t.grab.x || now.y != t.grab.y) && WinQueryWindowPos(frame, &swp))
            WinSetWindowPos(frame, NULLHANDLE, swp.x + now.x - t.grab.x, swp.y + now.y - t.grab.y, 0, 0, SWP_MOVE);
        // Each step starts from here; keeping the first grab point would add the earlier steps
        // again.
        t.grab = now;
        return MRFROMLONG(TRUE);
    }
    case WM_BUTTON1UP: {
        const auto tKept = titleBars.Get(hwnd);
        TitleBar& t = *tKept;
        // The capture is given up only by a bar that took it, so a stray release leaves it alone.
        if (t.dragging) {
            t.dragging = false;
            WinSetCapture(HWND_DESKTOP, NULLHANDLE);
        }
        return MRFROMLONG(TRUE);
    }
    default:
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

}  // namespace pm::win
