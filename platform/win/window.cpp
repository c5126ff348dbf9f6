// Creating, destroying and querying windows.
#include <cstring>

#include "display/display.h"
#include "win/classes.h"
#include "win/controls/control_state.h"

using namespace pm::win;

namespace {

// Turns the two pseudo handles into 0, so that they are neither looked up nor stored as an owner.
HWND Special(HWND h) { return (h == HWND_DESKTOP || h == HWND_OBJECT) ? 0 : h; }

// The list runs from the topmost window to the lowest. A sibling that isn't in it puts the window
// on top. The caller must have taken hwnd out first, or it would be listed twice.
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

void RestackChild(const Held& lock, HWND hwnd, HWND behind) {
    Window* w = FindQuiet(lock, hwnd);
    // Behind itself means no change: once hwnd is taken out below, it would not be found as its
    // own sibling and would jump to the top.
    if (!w || behind == hwnd) return;
    std::vector<HWND>& list = ChildList(lock, w->parent);
    list.erase(std::remove(list.begin(), list.end(), hwnd), list.end());
    InsertChild(list, hwnd, behind);
}

// The caller gets a share in the data, which keeps it alive even if the window is destroyed after
// the lock is released.
std::shared_ptr<void> ControlData(HWND hwnd, const void* kind) {
    Held lock;
    if (Window* w = FindQuiet(lock, hwnd))
        for (const ControlSlot& c : w->controls)
            if (c.kind == kind) return c.data;
    return nullptr;
}

// Null data removes the slot, and removing one that isn't there still succeeds. Only a missing
// window gives false.
bool SetControlData(HWND hwnd, const void* kind, std::shared_ptr<void> data) {
    // Must stay declared before the lock: locals are destroyed in reverse order, so the old data
    // outlives it.
    std::shared_ptr<void> old;  // let go of without the lock
    Held lock;
    Window* w = FindQuiet(lock, hwnd);
    if (!w) return false;
    auto it = std::find_if(w->controls.begin(), w->controls.end(), [&](const ControlSlot& c) { return c.kind == kind; });
    if (it != w->controls.end()) {
        old = std::move(it->data);
        if (data)
            it->data = std::move(data);
        else
            w->controls.erase(it);
    } else if (data) {
        w->controls.push_back(ControlSlot{kind, std::move(data)});
    }
    return true;
}

// If several children share the id, the topmost one is found.
HWND ChildWithId(const Held& lock, HWND parent, USHORT id) {
    if (!lock || (parent != HWND_DESKTOP && parent != HWND_OBJECT && !FindQuiet(lock, parent))) return 0;
    for (HWND child : ChildList(lock, parent))
        if (Window* c = FindQuiet(lock, child); c && c->id == id) return child;
    return 0;
}

}  // namespace pm::win

// The window is entered in the tables and its parent's list before WM_CREATE, so its procedure can
// already use the handle. WM_SIZE follows only once creation has been accepted.
HWND WinCreateWindow(HWND hwndParent, PCSZ pszClass, PCSZ pszName, ULONG flStyle, LONG x, LONG y, LONG cx,
                     LONG cy, HWND hwndOwner, HWND hwndInsertBehind, ULONG id, PVOID pCtlData, PVOID pPresParams) {
    Held lock;
    const HMQ hmq = QueueOfThread(lock);
    Queue* q = FindQueue(lock, hmq);
    if (!q) {
        pm::SetLastError(PMERR_NO_MSG_QUEUE);
        return 0;
    }
    if (hwndParent != HWND_DESKTOP && hwndParent != HWND_OBJECT && !Find(lock, hwndParent)) return 0;
    if (Special(hwndOwner) && !Find(lock, hwndOwner)) return 0;
    const WindowClass* cls = FindClass(lock, pszClass, q->hab);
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
    // Only the low 16 bits are kept, so 0x10005 is stored as 5, while WM_CREATE still gets the
    // full value.
    w->id = USHORT(id);
    w->text = pszName ? pszName : "";
    w->x = x;
    w->y = y;
    w->cx = std::max<LONG>(cx, 0);
    w->cy = std::max<LONG>(cy, 0);
    w->words.assign(cls->words, 0);
    w->queue = hmq;
    w->thread = q->thread;
    if (hwndParent == HWND_DESKTOP) AllocateBacking(*w);
    HWND hwnd = AddWindow(lock, std::move(w));
    if (!hwnd) {
        pm::SetLastError(PMERR_NOT_ENOUGH_MEMORY);
        return 0;
    }
    InsertChild(ChildList(lock, hwndParent), hwnd, hwndInsertBehind);
    // The window procedure may call functions here that take the lock, so it is called without it.
    lock.Unlock();

    CREATESTRUCT cs{pPresParams, pCtlData, id, hwndInsertBehind, hwndOwner, cy, cx, y, x, flStyle,
                    pszName, pszClass, hwndParent};
    if (CallProc(hwnd, WM_CREATE, pCtlData, &cs)) {  // the window refused to be made
        WinDestroyWindow(hwnd);
        return 0;
    }
    lock.Relock();
    // The procedure may have destroyed the window in the meantime, so it is looked up again before
    // it is used.
    Window* made = FindQuiet(lock, hwnd);
    if (!made) return 0;
    // Taken from the window as it is now, so a size set during WM_CREATE counts. One still 0 by 0
    // gets no WM_SIZE.
    const bool sized = made->cx || made->cy;
    if (IsShown(lock, hwnd)) {
        InvalidateLocked(lock, hwnd, nullptr, true);
        DamageWindow(lock, hwnd);
    }
    lock.Unlock();
    if (sized) WinSendMsg(hwnd, WM_SIZE, MPFROM2SHORT(0, 0), MPFROM2SHORT(cx, cy));
    return hwnd;
}

// Children go first, then the window gets WM_DESTROY while its handle still works, and only then
// is it taken out of the lists.
BOOL WinDestroyWindow(HWND hwnd) {
    Held lock;
    Window* w = Find(lock, hwnd);
    if (!w) return FALSE;
    // A second call, for instance from the WM_DESTROY handler, ends here instead of starting the
    // teardown again.
    if (w->destroying) return TRUE;
    w->destroying = true;
    // The area it covered has to be marked now, while its place and visibility can still be read.
    if (IsShown(lock, hwnd)) {
        if (IsTopLevel(*w)) {
            DamageWindow(lock, hwnd);
        } else if (FindQuiet(lock, w->parent)) {
            const RECTL r = w->InParent();
            InvalidateLocked(lock, w->parent, &r, true);
        }
    }
    const bool wasActive = lock->active == hwnd;
    const HWND owner = w->owner;
    // A copy, since each child takes itself out of its parent's list as it is destroyed, which
    // would upset a loop over the list itself.
    std::vector<HWND> children = w->children;
    lock.Unlock();
    for (HWND child : children) WinDestroyWindow(child);
    WinSendMsg(hwnd, WM_DESTROY, nullptr, nullptr);
    lock.Relock();
    // The lock was released for the messages, so the earlier pointer may no longer be valid.
    w = FindQuiet(lock, hwnd);
    if (!w) return TRUE;
    std::vector<HWND>& siblings = ChildList(lock, w->parent);
    siblings.erase(std::remove(siblings.begin(), siblings.end(), hwnd), siblings.end());
    ForgetWindow(lock, hwnd);
    // Messages still queued for it are dropped when they come up (the handle is stale by then).
    std::shared_ptr<Window> gone = RemoveWindow(lock, hwnd);
    // Looked up after the removal, but from the owner saved before it.
    const HWND next = wasActive ? TopLevelOf(lock, owner) : 0;
    lock.Unlock();
    gone.reset();  // control states and surfaces go without the lock
    if (wasActive) ActivateNext(next);
    return TRUE;
}

BOOL WinIsWindow(HAB, HWND hwnd) {
    Held lock;
    return FindQuiet(lock, hwnd) != nullptr;
}

HWND WinQueryWindow(HWND hwnd, LONG cmd) {
    Held lock;
    Window* w = Find(lock, hwnd);
    if (!w) return 0;
    auto sibling = [&](int step) -> HWND {
        const std::vector<HWND>& list = ChildList(lock, w->parent);
        auto it = std::find(list.begin(), list.end(), hwnd);
        if (it == list.end()) return 0;
        // Step 1 goes to the next lower sibling, -1 to the next higher. Past either end the answer
        // is 0: in a list of three, index 2 plus 1 is out of range.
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
    case QW_PREVTOP: return TopLevelOf(lock, hwnd);
    default: pm::SetLastError(PMERR_PARAMETER_OUT_OF_RANGE); return 0;
    }
}

HWND WinWindowFromID(HWND hwndParent, ULONG id) {
    Held lock;
    if (hwndParent != HWND_DESKTOP && hwndParent != HWND_OBJECT && !Find(lock, hwndParent)) return 0;
    // The id is cut to 16 bits just as at creation, so the same value finds the window again.
    return ChildWithId(lock, hwndParent, USHORT(id));
}

namespace {

// Window words: index 0.. within the class's cbWindowData.
template <typename T>
bool Word(HWND hwnd, LONG index, T* read, const T* write) {
    Held lock;
    Window* w = Find(lock, hwnd);
    if (!w) return false;
    // The sign is tested first, as a negative index would become huge as size_t. The whole value
    // must fit: with 8 bytes of words, a USHORT can be at index 6 but not at 7.
    if (index < 0 || size_t(index) + sizeof(T) > w->words.size()) {
        pm::SetLastError(PMERR_INVALID_PARAMETERS);
        return false;
    }
    // Copied by bytes because the index need not be aligned for T.
    if (read) std::memcpy(read, w->words.data() + index, sizeof(T));
    if (write) std::memcpy(w->words.data() + index, write, sizeof(T));
    return true;
}

}  // namespace

// A failed call gives 0, which a stored value may be too.
USHORT WinQueryWindowUShort(HWND hwnd, LONG index) {
    if (index == QWS_ID) {
        Held lock;
        Window* w = Find(lock, hwnd);
        return w ? w->id : 0;
    }
    USHORT v = 0;
    return Word<USHORT>(hwnd, index, &v, nullptr) ? v : 0;
}

ULONG WinQueryWindowULong(HWND hwnd, LONG index) {
    if (index == QWL_STYLE) {
        Held lock;
        Window* w = Find(lock, hwnd);
        return w ? w->style : 0;
    }
    ULONG v = 0;
    return Word<ULONG>(hwnd, index, &v, nullptr) ? v : 0;
}

BOOL WinSetWindowULong(HWND hwnd, LONG index, ULONG ul) {
    if (index == QWL_STYLE) {
        Held lock;
        Window* w = Find(lock, hwnd);
        if (!w) return FALSE;
        // Only the stored bits change; nothing is redrawn or sent from here.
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

// The old procedure is returned so that the new one can pass messages on to it. A null pfnwp
// leaves the window as it was.
PFNWP WinSubclassWindow(HWND hwnd, PFNWP pfnwp) {
    Held lock;
    Window* w = Find(lock, hwnd);
    if (!w || !pfnwp) return nullptr;
    PFNWP old = w->proc;
    w->proc = pfnwp;
    return old;
}

BOOL WinSetWindowText(HWND hwnd, PCSZ pszText) {
    Held lock;
    Window* w = Find(lock, hwnd);
    if (!w) return FALSE;
    w->text = pszText ? pszText : "";
    InvalidateLocked(lock, hwnd, nullptr, true);
    if (w->classStyle & CS_FRAME) {
        // A frame's text is its title: the title bar and the task list show it.
        for (HWND child : w->children)
            if (Window* c = FindQuiet(lock, child); c && c->id == FID_TITLEBAR) {
                // Written straight into the child, as the lock is already held here.
                c->text = w->text;
                InvalidateLocked(lock, child, nullptr, true);
            }
        if (w->frameFlags & FCF_TASKLIST)
            if (auto d = pm::display::Current()) d->SetTitle(w->text);
    }
    if (Queue* q = FindQueue(lock, w->queue)) NotifyQueue(lock, *q);
    return TRUE;
}

LONG WinQueryWindowText(HWND hwnd, LONG cchBufferMax, PCH pchBuffer) {
    Held lock;
    Window* w = Find(lock, hwnd);
    if (!w) return 0;
    if (!pchBuffer || cchBufferMax <= 0) {
        pm::SetLastError(PMERR_INVALID_PARAMETERS);
        return 0;
    }
    // One byte is kept for the terminator: a buffer of 5 takes "Wind" from "Window" and the result
    // is 4. A buffer of 1 gets just the terminator.
    size_t n = std::min(w->text.size(), size_t(cchBufferMax - 1));
    std::memcpy(pchBuffer, w->text.data(), n);
    pchBuffer[n] = '\0';
    return LONG(n);
}

// The terminator is not counted, so a buffer for the whole text needs one more byte.
LONG WinQueryWindowTextLength(HWND hwnd) {
    Held lock;
    Window* w = Find(lock, hwnd);
    return w ? LONG(w->text.size()) : 0;
}
