/*
 * Bridges dialogs to the window system: it makes their hidden frames, swaps the frame procedure,
 * and reads the window and queue tables under the Held lock, returning values or copies that stay
 * usable after its release.
 */
#include "win/dialog/dialog_frame.h"

#include "win/system.h"

namespace pm::win {

HWND CreateDialogFrame(const DialogLayout& layout, HWND parent, HWND owner) {
    FRAMECDATA data{};
    data.cb = sizeof data;
    data.flCreateFlags = layout.frameFlags;
    data.idResources = layout.id;
    const RECTL& r = layout.rect;
    // Never visible at birth: CreateDialog shows the frame once its controls exist and WM_INITDLG
    // has been answered.
    return WinCreateWindow(parent, WC_FRAME, layout.title.c_str(), layout.style & ~WS_VISIBLE, r.xLeft, r.yBottom,
                           r.xRight - r.xLeft, r.yTop - r.yBottom, owner, HWND_TOP, layout.id, &data, nullptr);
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
