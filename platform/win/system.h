// The window system's own records: anchor blocks, queues, classes, the
// window tree, focus, the screen's damage and the pointer's state.
//
// Ownership: the first WinInitialize of the process starts the window system
// (a System, kept beside the display in the platform's root, base/root.h),
// the last WinTerminate ends it; nothing of it outlives that but the handle
// tables, so a handle of an ended session stays stale.
//
// The lock rule: one plain mutex guards every record here.
//  - Nothing below is read or written without it: the records are reached
//    only through the token `Held`, and every function that needs the lock
//    takes the token (`const Held&` to read, `Held&` when it may let go of
//    the lock and take it again; such functions say so).
//  - It is never held while a window procedure or the display's wait runs,
//    so procedures may call back into the system freely; a function that
//    lets go of it finds its records again afterwards.
//  - It is never taken twice (it is not recursive): a thread that tries
//    stops with an assertion in debug builds instead of deadlocking, and a
//    wait therefore always releases the lock entirely.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <optional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "base/last_error.h"
#include "base/surface.h"
#include "pm.h"
#include "base/rect.h"

namespace pm::win {

// The rectangle helpers, also for the calls outside the namespace.
using pm::Contains;
using pm::Inset;
using pm::Intersect;
using pm::IsEmpty;
using pm::Translate;
using pm::Union;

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

// State a control class keeps for one of its windows (ControlData), by kind.
struct ControlSlot {
    const void* kind;
    std::shared_ptr<void> data;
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
    LONG x = 0, y = 0, cx = 0, cy = 0;  // relative to the parent's origin; the size in its own pels
    // Parent pels (screen pels for a top-level window) per own pel, across
    // and up: a window drawn at the output's scale (magnified) draws at its
    // own size into a surface of its own and shows that much larger,
    // pel-doubled; its position stays in its parent's pels.
    LONG scale = 1;
    bool magnified = false;  // follows the output's scale
    RECTL Area() const { return RECTL{0, 0, cx, cy}; }  // in its own coordinates
    RECTL InParent() const { return ToParent(Area()); }
    // Own coordinates to the parent's, and back: a parent pel to the own pel
    // that shows there, a rectangle to the own pels it touches.
    RECTL ToParent(const RECTL& r) const {
        return RECTL{x + r.xLeft * scale, y + r.yBottom * scale, x + r.xRight * scale, y + r.yTop * scale};
    }
    POINTL FromParent(POINTL p) const;
    RECTL FromParent(const RECTL& r) const;
    std::vector<uint8_t> words;
    HMQ queue = 0;
    std::thread::id thread;
    bool destroying = false;
    bool invalid = false;
    RECTL update{0, 0, 0, 0};  // window coordinates, valid when invalid
    std::vector<ControlSlot> controls;

    // Top-level and magnified windows: where they and their children draw.
    std::shared_ptr<Surface> backing;  // null while it has none

    // Top-level windows only.
    bool minimized = false;
    HWND lastFocus = 0;  // where the focus goes back to on activation

    // Frames only.
    ULONG frameFlags = 0;
};

// What the screen shows that the display has not been given yet.
struct ScreenState {
    uint64_t generation = ~uint64_t(0);  // of the display the windows' surfaces were made for
    std::vector<RECTL> damage;
};

// A timer of WinStartTimer: WM_TIMER for hwnd (or the queue) when due.
struct Timer {
    HWND hwnd;
    HMQ queue;
    ULONG id;
    std::chrono::milliseconds interval;
    std::chrono::steady_clock::time_point due;
};

// The windows waiting for the next frame (WinRequestFrame); whether the
// display was asked for it; for a display without a frame clock, when the
// paced stand-in comes and its count.
struct FrameRequests {
    std::vector<HWND> waiting;
    uint64_t generation = ~uint64_t(0);  // of the display asked
    bool asked = false;
    std::optional<std::chrono::steady_clock::time_point> due;
    uint64_t paced = 0;
};

// The pointer and keyboard as the display thread last reported them.
struct InputState {
    // A press waiting for its release to become a click.
    int pressButton = 0;
    LONG pressX = 0, pressY = 0;
    bool pressMoved = false;  // went farther than the click tolerance
    USHORT modifiers = 0;     // KC_SHIFT / KC_CTRL / KC_ALT
};

struct System {
    std::mutex mutex;                 // the one lock (see above)
    std::condition_variable changed;  // a queue got work or a send finished
    std::vector<WindowClass> classes;
    std::vector<HWND> desktop;  // top-level windows, front first
    std::vector<HWND> objects;  // object windows
    HWND focus = 0, active = 0, capture = 0;
    HMQ pump = 0;  // the queue that serves the display
    ScreenState screen;
    InputState input;
    std::vector<Timer> timers;
    FrameRequests frames;
};

// The lock of the running window system, and the only way to its records.
class Held {
public:
    // Takes the lock; an empty token (false) when no window system runs.
    Held();
    ~Held();
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;

    explicit operator bool() const { return system_ != nullptr; }
    System* operator->() const { return system_.get(); }
    System& operator*() const { return *system_; }

    // Around calls out of the system (procedures, the display's wait).
    void Unlock();
    void Relock();
    // Waits for System::changed (or until the deadline), the lock released meanwhile.
    void Wait();
    void WaitUntil(std::chrono::steady_clock::time_point deadline);

private:
    std::shared_ptr<System> system_;
    std::unique_lock<std::mutex> lock_;
};

// Starts the window system for a new anchor block, or joins the running one.
void JoinSystem();
// Ends the window system with its last anchor block.
void LeaveSystem(Held& lock);

// Handles: lookups of live objects, valid while the lock is held.
// A failed Find sets PMERR_INVALID_HWND; FindQuiet does not.
Window* Find(const Held& lock, HWND hwnd);
Window* FindQuiet(const Held& lock, HWND hwnd);
Queue* FindQueue(const Held& lock, HMQ hmq);
Anchor* FindAnchor(const Held& lock, HAB hab);
HAB AddAnchor(const Held& lock, std::unique_ptr<Anchor> anchor);
HMQ AddQueue(const Held& lock, std::unique_ptr<Queue> queue);
HWND AddWindow(const Held& lock, std::unique_ptr<Window> window);
void RemoveAnchor(const Held& lock, HAB hab);
void RemoveQueue(const Held& lock, HMQ hmq);
// The record goes with the last user; messages still queued for it are dropped.
std::shared_ptr<Window> RemoveWindow(const Held& lock, HWND hwnd);

// Every live queue.
std::vector<Queue*> AllQueues(const Held& lock);
// The calling thread's anchor block and queue, 0 for none.
HAB AnchorOfThread(const Held& lock);
HMQ QueueOfThread(const Held& lock);

std::vector<HWND>& ChildList(const Held& lock, HWND parent);
// The child of parent (a window, HWND_DESKTOP or HWND_OBJECT) with the id, 0 for none.
HWND ChildWithId(const Held& lock, HWND parent, USHORT id);
bool IsTopLevel(const Window& w);
HWND TopLevelOf(const Held& lock, HWND hwnd);
// A point of a window's own coordinates in the screen's, and back (a screen
// pel in a magnified window's own pel that it shows).
POINTL ToScreen(const Held& lock, HWND hwnd, POINTL p);
POINTL FromScreen(const Held& lock, HWND hwnd, POINTL p);
// The window whose surface hwnd draws into: the nearest of it and its
// ancestors with one (its top-level window, or a magnified window), and
// hwnd's lower-left pel in that one's coordinates.
HWND SurfaceOwner(const Held& lock, HWND hwnd);
POINTL OriginInOwner(const Held& lock, HWND hwnd);
// The screen pels per own pel of a window, all scales on the way multiplied.
LONG ScaleOnScreen(const Held& lock, HWND hwnd);
// The scale dialogs, message boxes, menus and title bars are drawn at: the
// display's, 1 without one.
LONG OutputScale();
// Makes a window follow the output's scale (at: or come back to scale 1),
// with a surface of its own where it is not top-level.
void Magnify(const Held& lock, HWND hwnd, bool at = true);
// Visible: WS_VISIBLE on the window and every ancestor, not under HWND_OBJECT, not minimised.
bool IsShown(const Held& lock, HWND hwnd);

// Posts WM_QUIT to every queue not excluded by WinCancelShutdown.
void Shutdown();
// Queues a message for a live window on its thread's queue.
bool PostToWindow(const Held& lock, HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
// Queues a message on a queue and wakes its reader.
bool PostToQueue(const Held& lock, Queue& q, HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
// Wakes the threads waiting for messages (the display too, for a queue waiting on it).
void NotifyQueue(const Held& lock, Queue& q);
// Runs a window procedure; 0 for a dead window. Called without the lock.
MRESULT CallProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

// Painting and composition (paint.cpp, compositor.cpp).
void InvalidateLocked(const Held& lock, HWND hwnd, const RECTL* rect, bool children);
// The screen area of a shown top-level window needs composing again.
void DamageScreen(const Held& lock, RECTL screenRect);
void DamageWindow(const Held& lock, HWND hwnd);
// Gives a top-level window a backing surface of its size in the display's
// format; true when it got a new one (its content is gone).
bool AllocateBacking(Window& w);
bool HasDamage(const Held& lock);
// Drops what the system keeps about a window that is going away.
void ForgetWindow(const Held& lock, HWND hwnd);

// Timers (timer.cpp). The first of the queue's timers that is due and that the
// filter takes (restarted), else null; and when the next one is due.
const Timer* TakeDueTimer(const Held& lock, HMQ hmq, const std::function<bool(HWND)>& accepts);
std::optional<std::chrono::steady_clock::time_point> NextTimerDue(const Held& lock, HMQ hmq);
void DropTimers(const Held& lock, HWND hwnd, HMQ hmq);

// Moves a window within its siblings: behind HWND_TOP, HWND_BOTTOM or a sibling.
void RestackChild(const Held& lock, HWND hwnd, HWND behind);
// Minimises or restores a top-level window; the display follows when told to.
void SetMinimized(const Held& lock, HWND hwnd, bool minimized, bool tellDisplay);

// The shown window under a point given in the parent's coordinates, front first.
HWND HitTest(const Held& lock, HWND parent, POINTL p, bool children);

// Activation and focus (focus.cpp); called without the lock.
void Activate(HWND topLevel);
// After the active window went away: activates preferred if it is a shown
// top-level window, else the front one.
void ActivateNext(HWND preferred);

}  // namespace pm::win
