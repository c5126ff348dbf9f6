#include "win/dialog/dialog_frame.h"

#include "win/system.h"

namespace pm::win {

HWND CreateDialogFrame(const DialogLayout& layout, HWND parent, HWND owner) {
    FRAMECDATA data{};
    data.cb = sizeof data;
    data.flCreateFlags = layout.frameFlags;
    data.idResources = layout.id;
    const RECTL& r = layout.rect;
    return WinCreateWindow(parent, WC_FRAME, layout.title.c_str(), layout.style & ~WS_VISIBLE, r.xLeft, r.yBottom,
                           r.xRight - r.xLeft, r.yTop - r.yBottom, owner, HWND_TOP, layout.id, &data, nullptr);
}

PFNWP SubclassDialogFrame(HWND frame, PFNWP proc) { return WinSubclassWindow(frame, proc); }

HAB DialogAnchor(HWND hwnd) {
    Lock lock(Sys().mutex);
    const Window* w = FindQuiet(hwnd);
    const Queue* q = w ? Sys().queues.Get(w->queue).get() : nullptr;
    return q ? q->hab : NULLHANDLE;
}

std::vector<HWND> TopLevelWindowsOfThread() {
    Lock lock(Sys().mutex);
    std::vector<HWND> mine;
    for (HWND h : Sys().desktop)
        if (const Window* w = FindQuiet(h); w && w->thread == std::this_thread::get_id()) mine.push_back(h);
    return mine;
}

}  // namespace pm::win
