// What a window does with the messages its procedure leaves alone.
#include "win/system.h"

using namespace pm::win;

namespace {

constexpr LONG kWindowRgb = 0xFFFFFF;  // the system's window colour

}  // namespace

MRESULT WinDefWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
    case WM_CLOSE: {
        Held lock;
        Window* w = Find(lock, hwnd);
        if (!w) return nullptr;
        if (Queue* q = FindQueue(lock, w->queue)) PostToQueue(lock, *q, 0, WM_QUIT, nullptr, nullptr);
        return nullptr;
    }
    case WM_PAINT: {
        RECTL r;
        HPS hps = WinBeginPaint(hwnd, 0, &r);
        if (!hps) return nullptr;
        GpiCreateLogColorTable(hps, 0, LCOLF_RGB, 0, 0, nullptr);
        WinFillRect(hps, &r, kWindowRgb);
        WinEndPaint(hps);
        return nullptr;
    }
    case WM_CHAR: {
        // Keys nobody took travel up the owner chain (the parent where there is no owner).
        HWND next = 0;
        {
            Held lock;
            Window* w = Find(lock, hwnd);
            if (!w) return nullptr;
            next = w->owner ? w->owner : (FindQuiet(lock, w->parent) ? w->parent : 0);
        }
        return next ? WinSendMsg(next, msg, mp1, mp2) : nullptr;
    }
    case WM_SETFOCUS:
    case WM_ACTIVATE:
    default: return nullptr;
    }
}
