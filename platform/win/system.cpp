#include "win/system.h"

#include "display/display.h"

namespace pm::win {

System& Sys() {
    static System* system = new System;
    return *system;
}

Window* FindQuiet(HWND hwnd) { return Sys().windows.Get(hwnd).get(); }

Window* Find(HWND hwnd) {
    Window* w = FindQuiet(hwnd);
    if (!w) SetLastError(PMERR_INVALID_HWND);
    return w;
}

Queue* QueueOfThread() {
    Queue* found = nullptr;
    const auto self = std::this_thread::get_id();
    Sys().queues.ForEach([&](ULONG, Queue* q) {
        if (q->thread == self) found = q;
    });
    return found;
}

std::vector<HWND>& ChildList(HWND parent) {
    System& s = Sys();
    if (parent == HWND_DESKTOP) return s.desktop;
    if (parent == HWND_OBJECT) return s.objects;
    return s.windows.Get(parent).get()->children;
}

bool IsTopLevel(const Window& w) { return w.parent == HWND_DESKTOP; }

HWND TopLevelOf(HWND hwnd) {
    for (Window* w = FindQuiet(hwnd); w; w = FindQuiet(hwnd)) {
        if (w->parent == HWND_DESKTOP) return hwnd;
        if (w->parent == HWND_OBJECT) return 0;
        hwnd = w->parent;
    }
    return 0;
}

POINTL ScreenOrigin(HWND hwnd) {
    POINTL p{0, 0};
    for (Window* w = FindQuiet(hwnd); w; w = FindQuiet(w->parent)) {
        p.x += w->x;
        p.y += w->y;
    }
    return p;
}

POINTL OriginInTopLevel(HWND hwnd) {
    POINTL p{0, 0};
    for (Window* w = FindQuiet(hwnd); w && !IsTopLevel(*w); w = FindQuiet(w->parent)) {
        p.x += w->x;
        p.y += w->y;
    }
    return p;
}

bool IsShown(HWND hwnd) {
    for (Window* w = FindQuiet(hwnd); w; w = FindQuiet(w->parent)) {
        if (!(w->style & WS_VISIBLE) || w->minimized || w->parent == HWND_OBJECT) return false;
        if (w->parent == HWND_DESKTOP) return true;
    }
    return false;
}

void NotifyQueue(Queue& q) {
    Sys().changed.notify_all();
    if (q.waitingOnDisplay)
        if (display::Display* d = display::Current()) d->Wake();
}

MRESULT CallProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    PFNWP proc = nullptr;
    {
        Lock lock(Sys().mutex);
        if (Window* w = FindQuiet(hwnd)) proc = w->proc;
    }
    return proc ? proc(hwnd, msg, mp1, mp2) : nullptr;
}

}  // namespace pm::win
