// Creating, destroying and querying windows.
#include <cstring>

#include "display/display.h"
#include "win/classes.h"

using namespace pm::win;

namespace {

HWND Special(HWND h) { return (h == HWND_DESKTOP || h == HWND_OBJECT) ? 0 : h; }

void InsertChild(std::vector<HWND>& list, HWND hwnd, HWND behind) {
    if (behind == HWND_BOTTOM) {
        list.push_back(hwnd);
        return;
    }
    auto it = std::find(list.begin(), list.end(), behind);
    if (behind != HWND_TOP && it != list.end())
        list.insert(it + 1, hwnd);
    else
        list.insert(list.begin(), hwnd);
}

}  // namespace

namespace pm::win {

void RestackChild(HWND hwnd, HWND behind) {
    Window* w = FindQuiet(hwnd);
    if (!w || behind == hwnd) return;
    std::vector<HWND>& list = ChildList(w->parent);
    list.erase(std::remove(list.begin(), list.end(), hwnd), list.end());
    InsertChild(list, hwnd, behind);
}

}  // namespace pm::win

HWND WinCreateWindow(HWND hwndParent, PCSZ pszClass, PCSZ pszName, ULONG flStyle, LONG x, LONG y, LONG cx,
                     LONG cy, HWND hwndOwner, HWND hwndInsertBehind, ULONG id, PVOID pCtlData, PVOID pPresParams) {
    Lock lock(Sys().mutex);
    Queue* q = QueueOfThread();
    if (!q) {
        pm::SetLastError(PMERR_NO_MSG_QUEUE);
        return 0;
    }
    if (hwndParent != HWND_DESKTOP && hwndParent != HWND_OBJECT && !Find(hwndParent)) return 0;
    if (Special(hwndOwner) && !Find(hwndOwner)) return 0;
    const WindowClass* cls = FindClass(pszClass, q->hab);
    if (!cls) {
        pm::SetLastError(PMERR_INVALID_PARAMETERS);
        return 0;
    }
    auto w = std::make_unique<Window>();
    w->parent = hwndParent;
    w->owner = Special(hwndOwner);
    w->proc = cls->proc;
    w->classStyle = cls->style;
    w->style = flStyle;
    w->id = USHORT(id);
    w->text = pszName ? pszName : "";
    w->x = x;
    w->y = y;
    w->cx = std::max<LONG>(cx, 0);
    w->cy = std::max<LONG>(cy, 0);
    w->words.assign(cls->words, 0);
    w->queue = 0;
    Sys().queues.ForEach([&](ULONG h, Queue* each) {
        if (each == q) w->queue = h;
    });
    w->thread = q->thread;
    if (hwndParent == HWND_DESKTOP) AllocateBacking(*w);
    HWND hwnd = Sys().windows.Add(std::move(w));
    if (!hwnd) {
        pm::SetLastError(PMERR_NOT_ENOUGH_MEMORY);
        return 0;
    }
    InsertChild(ChildList(hwndParent), hwnd, hwndInsertBehind);
    lock.unlock();

    CREATESTRUCT cs{pPresParams, pCtlData, id, hwndInsertBehind, hwndOwner, cy, cx, y, x, flStyle,
                    pszName, pszClass, hwndParent};
    if (CallProc(hwnd, WM_CREATE, pCtlData, &cs)) {  // the window refused to be made
        WinDestroyWindow(hwnd);
        return 0;
    }
    lock.lock();
    Window* made = FindQuiet(hwnd);
    if (!made) return 0;
    const bool sized = made->cx || made->cy;
    if (IsShown(hwnd)) {
        InvalidateLocked(hwnd, nullptr, true);
        DamageWindow(hwnd);
    }
    lock.unlock();
    if (sized) WinSendMsg(hwnd, WM_SIZE, MPFROM2SHORT(0, 0), MPFROM2SHORT(cx, cy));
    return hwnd;
}

BOOL WinDestroyWindow(HWND hwnd) {
    Lock lock(Sys().mutex);
    Window* w = Find(hwnd);
    if (!w) return FALSE;
    if (w->destroying) return TRUE;
    w->destroying = true;
    if (IsShown(hwnd)) {
        if (IsTopLevel(*w))
            DamageWindow(hwnd);
        else if (Window* parent = FindQuiet(w->parent)) {
            RECTL r{w->x, w->y, w->x + w->cx, w->y + w->cy};
            (void)parent;
            InvalidateLocked(w->parent, &r, true);
        }
    }
    const bool wasActive = Sys().active == hwnd;
    const HWND owner = w->owner;
    std::vector<HWND> children = w->children;
    lock.unlock();
    for (HWND child : children) WinDestroyWindow(child);
    WinSendMsg(hwnd, WM_DESTROY, nullptr, nullptr);
    lock.lock();
    w = FindQuiet(hwnd);
    if (!w) return TRUE;
    std::vector<HWND>& siblings = ChildList(w->parent);
    siblings.erase(std::remove(siblings.begin(), siblings.end(), hwnd), siblings.end());
    ForgetWindow(hwnd);
    // Messages still queued for it are dropped when they come up (the handle is stale by then).
    std::shared_ptr<Window> gone = Sys().windows.Remove(hwnd);
    lock.unlock();
    gone.reset();
    if (wasActive) {
        lock.lock();
        HWND next = TopLevelOf(owner);
        lock.unlock();
        ActivateNext(next);
    }
    return TRUE;
}

BOOL WinIsWindow(HAB, HWND hwnd) {
    Lock lock(Sys().mutex);
    return FindQuiet(hwnd) != nullptr;
}

HWND WinQueryWindow(HWND hwnd, LONG cmd) {
    Lock lock(Sys().mutex);
    Window* w = Find(hwnd);
    if (!w) return 0;
    auto sibling = [&](int step) -> HWND {
        const std::vector<HWND>& list = ChildList(w->parent);
        auto it = std::find(list.begin(), list.end(), hwnd);
        if (it == list.end()) return 0;
        long i = long(it - list.begin()) + step;
        return (i < 0 || i >= long(list.size())) ? 0 : list[size_t(i)];
    };
    switch (cmd) {
    case QW_PARENT: return w->parent;
    case QW_OWNER:
    case QW_FRAMEOWNER: return w->owner;
    case QW_TOP: return w->children.empty() ? 0 : w->children.front();
    case QW_BOTTOM: return w->children.empty() ? 0 : w->children.back();
    case QW_NEXT: return sibling(1);
    case QW_PREV: return sibling(-1);
    case QW_NEXTTOP:
    case QW_PREVTOP: return TopLevelOf(hwnd);
    default: pm::SetLastError(PMERR_PARAMETER_OUT_OF_RANGE); return 0;
    }
}

HWND WinWindowFromID(HWND hwndParent, ULONG id) {
    Lock lock(Sys().mutex);
    if (hwndParent != HWND_DESKTOP && hwndParent != HWND_OBJECT && !Find(hwndParent)) return 0;
    for (HWND child : ChildList(hwndParent))
        if (Window* c = FindQuiet(child); c && c->id == USHORT(id)) return child;
    return 0;
}

namespace {

// Window words: index 0.. within the class's cbWindowData.
template <typename T>
bool Word(HWND hwnd, LONG index, T* read, const T* write) {
    Lock lock(Sys().mutex);
    Window* w = Find(hwnd);
    if (!w) return false;
    if (index < 0 || size_t(index) + sizeof(T) > w->words.size()) {
        pm::SetLastError(PMERR_INVALID_PARAMETERS);
        return false;
    }
    if (read) std::memcpy(read, w->words.data() + index, sizeof(T));
    if (write) std::memcpy(w->words.data() + index, write, sizeof(T));
    return true;
}

}  // namespace

USHORT WinQueryWindowUShort(HWND hwnd, LONG index) {
    if (index == QWS_ID) {
        Lock lock(Sys().mutex);
        Window* w = Find(hwnd);
        return w ? w->id : 0;
    }
    USHORT v = 0;
    return Word<USHORT>(hwnd, index, &v, nullptr) ? v : 0;
}

ULONG WinQueryWindowULong(HWND hwnd, LONG index) {
    if (index == QWL_STYLE) {
        Lock lock(Sys().mutex);
        Window* w = Find(hwnd);
        return w ? w->style : 0;
    }
    ULONG v = 0;
    return Word<ULONG>(hwnd, index, &v, nullptr) ? v : 0;
}

BOOL WinSetWindowULong(HWND hwnd, LONG index, ULONG ul) {
    if (index == QWL_STYLE) {
        Lock lock(Sys().mutex);
        Window* w = Find(hwnd);
        if (!w) return FALSE;
        w->style = ul;
        return TRUE;
    }
    return Word<ULONG>(hwnd, index, nullptr, &ul);
}

PVOID WinQueryWindowPtr(HWND hwnd, LONG index) {
    PVOID p = nullptr;
    return Word<PVOID>(hwnd, index, &p, nullptr) ? p : nullptr;
}

BOOL WinSetWindowPtr(HWND hwnd, LONG index, PVOID p) { return Word<PVOID>(hwnd, index, nullptr, &p); }

PFNWP WinSubclassWindow(HWND hwnd, PFNWP pfnwp) {
    Lock lock(Sys().mutex);
    Window* w = Find(hwnd);
    if (!w || !pfnwp) return nullptr;
    PFNWP old = w->proc;
    w->proc = pfnwp;
    return old;
}

BOOL WinSetWindowText(HWND hwnd, PCSZ pszText) {
    Lock lock(Sys().mutex);
    Window* w = Find(hwnd);
    if (!w) return FALSE;
    w->text = pszText ? pszText : "";
    InvalidateLocked(hwnd, nullptr, true);
    if (w->classStyle & CS_FRAME) {
        // A frame's text is its title: the title bar and the task list show it.
        for (HWND child : w->children)
            if (Window* c = FindQuiet(child); c && c->id == FID_TITLEBAR) {
                c->text = w->text;
                InvalidateLocked(child, nullptr, true);
            }
        if (w->frameFlags & FCF_TASKLIST)
            if (pm::display::Display* d = pm::display::Current()) d->SetTitle(w->text);
    }
    if (Queue* q = Sys().queues.Get(w->queue).get()) NotifyQueue(*q);
    return TRUE;
}

LONG WinQueryWindowText(HWND hwnd, LONG cchBufferMax, PCH pchBuffer) {
    Lock lock(Sys().mutex);
    Window* w = Find(hwnd);
    if (!w) return 0;
    if (!pchBuffer || cchBufferMax <= 0) {
        pm::SetLastError(PMERR_INVALID_PARAMETERS);
        return 0;
    }
    size_t n = std::min(w->text.size(), size_t(cchBufferMax - 1));
    std::memcpy(pchBuffer, w->text.data(), n);
    pchBuffer[n] = '\0';
    return LONG(n);
}

LONG WinQueryWindowTextLength(HWND hwnd) {
    Lock lock(Sys().mutex);
    Window* w = Find(hwnd);
    return w ? LONG(w->text.size()) : 0;
}
