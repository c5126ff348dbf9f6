// The window system's own records: anchor blocks, queues, classes and the
// window tree. One lock guards all of them; it is never held while a window
// procedure runs, so procedures may call back into the system freely.
#pragma once

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "base/handle_table.h"
#include "base/last_error.h"
#include "base/surface.h"
#include "pm.h"

namespace pm::win {

struct Queue;

struct Anchor {
    std::thread::id thread;
    HMQ queue = 0;
};

// A send to a window of another thread, waiting for that thread to run it.
struct PendingSend {
    HWND hwnd;
    ULONG msg;
    MPARAM mp1, mp2;
    MRESULT result = nullptr;
    bool done = false;
};

struct Queue {
    HAB hab = 0;
    std::thread::id thread;
    std::deque<QMSG> posted;
    std::deque<PendingSend*> sends;
    bool cancelShutdown = false;
    bool waitingOnDisplay = false;  // inside Display::WaitEvent: wake the display to reach it
    size_t roundLeft = 0;           // posted messages to read before paints and input come in
};

struct WindowClass {
    HAB hab;
    std::string name;  // empty for the built-in classes
    ULONG atom;        // 0xFFFF000n form of a built-in class, else 0
    PFNWP proc;
    ULONG style;
    ULONG words;
};

struct Window {
    HWND parent = 0;  // a window, HWND_DESKTOP or HWND_OBJECT
    HWND owner = 0;
    std::vector<HWND> children;  // front first
    PFNWP proc = nullptr;
    ULONG classStyle = 0;
    ULONG style = 0;  // WS_* and the class-specific low bits
    USHORT id = 0;
    std::string text;
    LONG x = 0, y = 0, cx = 0, cy = 0;  // relative to the parent's origin
    std::vector<uint8_t> words;
    HMQ queue = 0;
    std::thread::id thread;
    bool destroying = false;
    bool invalid = false;
    RECTL update{0, 0, 0, 0};  // window coordinates, valid when invalid

    // Top-level windows only.
    std::shared_ptr<Surface> backing;  // null while it has none
    bool minimized = false;
    HWND lastFocus = 0;  // where the focus goes back to on activation

    // Frames only.
    ULONG frameFlags = 0;
};

struct System {
    std::recursive_mutex mutex;
    std::condition_variable_any changed;  // a queue got work or a send finished
    HandleTable<Anchor> anchors{HandleTag::Anchor};
    HandleTable<Queue> queues{HandleTag::Queue};
    HandleTable<Window> windows{HandleTag::Window};
    std::vector<WindowClass> classes;
    std::vector<HWND> desktop;  // top-level windows, front first
    std::vector<HWND> objects;  // object windows
    HWND focus = 0, active = 0, capture = 0;
    HMQ pump = 0;  // the queue that serves the display
};

// Lives for the whole process; never destroyed, so late calls at exit are safe.
System& Sys();
using Lock = std::unique_lock<std::recursive_mutex>;

// Lookups; the lock must be held. A failed one sets PMERR_INVALID_HWND.
Window* Find(HWND hwnd);
Window* FindQuiet(HWND hwnd);
Queue* QueueOfThread();
std::vector<HWND>& ChildList(HWND parent);
bool IsTopLevel(const Window& w);
HWND TopLevelOf(HWND hwnd);
// The window's lower-left pel in screen and in its top-level window's coordinates.
POINTL ScreenOrigin(HWND hwnd);
POINTL OriginInTopLevel(HWND hwnd);
// Visible: WS_VISIBLE on the window and every ancestor, not under HWND_OBJECT, not minimised.
bool IsShown(HWND hwnd);

// Posts WM_QUIT to every queue not excluded by WinCancelShutdown.
void Shutdown();
// Queues a message for a live window on its thread's queue.
bool PostToWindow(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
// Wakes the threads waiting for messages (the display too, for a queue waiting on it).
void NotifyQueue(Queue& q);
// Runs a window procedure without the lock; 0 for a dead window.
MRESULT CallProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

// Painting and composition (paint.cpp, compositor.cpp); the lock must be held.
void InvalidateLocked(HWND hwnd, const RECTL* rect, bool children);
// The screen area of a shown top-level window needs composing again.
void DamageScreen(RECTL screenRect);
void DamageWindow(HWND hwnd);
// Gives a top-level window a backing surface of its size in the display's
// format; true when it got a new one (its content is gone).
bool AllocateBacking(Window& w);
bool HasDamage();
// Drops what the system keeps about a window that is going away.
void ForgetWindow(HWND hwnd);

// Moves a window within its siblings: behind HWND_TOP, HWND_BOTTOM or a sibling.
void RestackChild(HWND hwnd, HWND behind);
// Minimises or restores a top-level window; the display follows when told to.
void SetMinimized(HWND hwnd, bool minimized, bool tellDisplay);

// The shown window under a point given in the parent's coordinates, front first.
HWND HitTest(HWND parent, POINTL p, bool children);

// Activation and focus (focus.cpp); called without the lock.
void Activate(HWND topLevel);
// After the active window went away: activates preferred if it is a shown
// top-level window, else the front one.
void ActivateNext(HWND preferred);

inline RECTL Intersect(const RECTL& a, const RECTL& b) {
    RECTL r{std::max(a.xLeft, b.xLeft), std::max(a.yBottom, b.yBottom), std::min(a.xRight, b.xRight),
            std::min(a.yTop, b.yTop)};
    if (r.xLeft >= r.xRight || r.yBottom >= r.yTop) r = RECTL{0, 0, 0, 0};
    return r;
}
inline bool IsEmpty(const RECTL& r) { return r.xLeft >= r.xRight || r.yBottom >= r.yTop; }
inline RECTL Union(const RECTL& a, const RECTL& b) {
    if (IsEmpty(a)) return b;
    if (IsEmpty(b)) return a;
    return RECTL{std::min(a.xLeft, b.xLeft), std::min(a.yBottom, b.yBottom), std::max(a.xRight, b.xRight),
                 std::max(a.yTop, b.yTop)};
}
inline RECTL Offset(RECTL r, LONG dx, LONG dy) { return RECTL{r.xLeft + dx, r.yBottom + dy, r.xRight + dx, r.yTop + dy}; }

}  // namespace pm::win
