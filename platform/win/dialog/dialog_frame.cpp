#include "win/dialog/dialog_frame.h"

#include "win/system.h"

namespace pm::win {

HWND CreateDialogFrame(const DialogLayout& layout, HWND parent, HWND owner) {
    FRAMECDATA data{};
    data.cb = sizeof data;
    data.flCreateFlags = layout.frameFlags;
    data.idResources = layout.id;
    const RECTL& r = layout.rect;
    // On the desktop it is drawn at the output's scale, and lies where it
    // would on a screen that much smaller.
    const bool top = parent == HWND_DESKTOP;
    const LONG s = top ? OutputScale() : 1;
    HWND frame = WinCreateWindow(parent, WC_FRAME, layout.title.c_str(), layout.style & ~WS_VISIBLE, r.xLeft * s,
                                 r.yBottom * s, r.xRight - r.xLeft, r.yTop - r.yBottom, owner, HWND_TOP, layout.id,
                                 &data, nullptr);
    if (frame && top) {
        {
            Held lock;
            Magnify(lock, frame);
        }
        // Its controls were laid out for a frame of scale 1: they are drawn at its scale now.
        WinSendMsg(frame, WM_FORMATFRAME, nullptr, nullptr);
    }
    return frame;
}

PFNWP SubclassDialogFrame(HWND frame, PFNWP proc) { return WinSubclassWindow(frame, proc); }

HAB DialogAnchor(HWND hwnd) {
    Held lock;
    const Window* w = FindQuiet(lock, hwnd);
    const Queue* q = w ? FindQueue(lock, w->queue) : nullptr;
    return q ? q->hab : NULLHANDLE;
}

std::vector<HWND> TopLevelWindowsOfThread() {
    Held lock;
    std::vector<HWND> mine;
    // Keeps the desktop's order and skips handles that no longer name a window.
    for (HWND h : lock->desktop)
        if (const Window* w = FindQuiet(lock, h); w && w->thread == std::this_thread::get_id()) mine.push_back(h);
    return mine;
}

}  // namespace pm::win
