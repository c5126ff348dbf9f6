/*
 * Keeps anchors, queues and windows in handle tables and lets callers reach them under one lock.
 * JoinSystem and LeaveSystem count the members of the session; the first creates the System and
 * the last clears the tables and drops it. In between, a Held token copies the pointer to the
 * System and locks its mutex, and the lookups turn handles into raw pointers that are good only
 * while that lock is held. The tree functions climb from a window through its parent handles to
 * work out coordinates, scales, surfaces and visibility.
 */
#include "win/system.h"

#include <algorithm>
#include <cassert>

#include "base/handle_table.h"
#include "base/root.h"
#include "base/wait_rule.h"
#include "display/display.h"
#include "win/controls.h"

namespace pm::win {

namespace {

// The handle tables outlive every session, so handles of an ended one stay stale.
HandleTable<Anchor>& Anchors() {
    static HandleTable<Anchor> table(HandleTag::Anchor);
    return table;
}
HandleTable<Queue>& Queues() {
    static HandleTable<Queue> table(HandleTag::Queue);
    return table;
}
HandleTable<Window>& Windows() {
    static HandleTable<Window> table(HandleTag::Window);
    return table;
}

// Noted for the thread, so a second take, and a display wait under it, are caught.
void NoteTaken() {
    assert(!WindowLockHeld() && "the window system's lock is taken twice by one thread");
    NoteWindowLock(true);
}

}  // namespace

// The root's mutex is released before the system's is taken. LeaveSystem takes them the other way
// round, so holding both here could deadlock.
Held::Held() {
    {
        Root& root = TheRoot();
        std::lock_guard guard(root.mutex);
        system_ = root.system;
    }
    if (!system_) return;
    NoteTaken();
    lock_ = std::unique_lock(system_->mutex);
}

// After an Unlock without Relock there is nothing to note. The members then go in reverse order,
// so the mutex is released before the System that contains it can be freed.
Held::~Held() {
    if (lock_.owns_lock()) NoteWindowLock(false);
}

void Held::Unlock() {
    lock_.unlock();
    NoteWindowLock(false);
}

void Held::Relock() {
    // Noted before locking, so that a second take stops at the assertion instead of blocking on
    // the mutex.
    NoteTaken();
    lock_.lock();
}

// May return without a matching change, since all threads share one condition variable, so callers
// must test their condition again.
void Held::Wait() { system_->changed.wait(lock_); }

void Held::WaitUntil(std::chrono::steady_clock::time_point deadline) { system_->changed.wait_until(lock_, deadline); }

void JoinSystem() {
    Root& root = TheRoot();
    std::lock_guard guard(root.mutex);
    if (!root.system) root.system = std::make_shared<System>();
    ++root.members;
}

// Each call undoes one JoinSystem, and only the one that brings the count to 0 clears the session.
void LeaveSystem(Held& lock) {
    Root& root = TheRoot();
    std::lock_guard guard(root.mutex);
    if (root.members == 0 || --root.members > 0) return;
    // Whatever the session left behind goes with it.
    std::vector<HWND> left = lock->desktop;
    left.insert(left.end(), lock->objects.begin(), lock->objects.end());
    // The list grows while it is walked: children of a removed window are appended and removed in
    // their turn. An index is used because the insertion may move the elements and would
    // invalidate iterators.
    for (size_t i = 0; i < left.size(); ++i)
        if (std::shared_ptr<Window> w = Windows().Remove(left[i]))
            left.insert(left.end(), w->children.begin(), w->children.end());
    Queues().ForEach([](ULONG h, Queue*) { Queues().Remove(h); });
    Anchors().ForEach([](ULONG h, Anchor*) { Anchors().Remove(h); });
    // The caller's token still shares the System, so its mutex stays valid until that token is
    // destroyed.
    root.system.reset();  // the last token lets the system go
}

// The table keeps the record alive, not the returned pointer, so look the window up again after
// the lock was let go. An empty token finds nothing.
Window* FindQuiet(const Held& lock, HWND hwnd) { return lock ? Windows().Get(hwnd).get() : nullptr; }

Window* Find(const Held& lock, HWND hwnd) {
    Window* w = FindQuiet(lock, hwnd);
    if (!w) SetLastError(PMERR_INVALID_HWND);
    return w;
}

Queue* FindQueue(const Held& lock, HMQ hmq) { return lock ? Queues().Get(hmq).get() : nullptr; }
Anchor* FindAnchor(const Held& lock, HAB hab) { return lock ? Anchors().Get(hab).get() : nullptr; }

HAB AddAnchor(const Held&, std::unique_ptr<Anchor> anchor) { return Anchors().Add(std::move(anchor)); }
HMQ AddQueue(const Held&, std::unique_ptr<Queue> queue) { return Queues().Add(std::move(queue)); }
HWND AddWindow(const Held&, std::unique_ptr<Window> window) { return Windows().Add(std::move(window)); }
void RemoveAnchor(const Held&, HAB hab) { Anchors().Remove(hab); }
void RemoveQueue(const Held&, HMQ hmq) { Queues().Remove(hmq); }
std::shared_ptr<Window> RemoveWindow(const Held&, HWND hwnd) { return Windows().Remove(hwnd); }

std::vector<Queue*> AllQueues(const Held& lock) {
    std::vector<Queue*> all;
    if (lock) Queues().ForEach([&](ULONG, Queue* q) { all.push_back(q); });
    return all;
}

HAB AnchorOfThread(const Held& lock) {
    HAB found = 0;
    if (!lock) return found;
    const auto self = std::this_thread::get_id();
    Anchors().ForEach([&](ULONG h, Anchor* a) {
        if (a->thread == self) found = h;
    });
    return found;
}

// The anchor's queue handle counts only while it still names a live queue; otherwise the answer is
// 0.
HMQ QueueOfThread(const Held& lock) {
    const Anchor* a = FindAnchor(lock, AnchorOfThread(lock));
    return a && FindQueue(lock, a->queue) ? a->queue : 0;
}

// The token must not be empty and parent must be live, as neither is checked. The result is the
// stored list itself, so changes to it change the z-order.
std::vector<HWND>& ChildList(const Held& lock, HWND parent) {
    if (parent == HWND_DESKTOP) return lock->desktop;
    if (parent == HWND_OBJECT) return lock->objects;
    return FindQuiet(lock, parent)->children;
}

bool IsTopLevel(const Window& w) { return w.parent == HWND_DESKTOP; }

// Gives 0 for a dead handle and for a window whose tree ends at HWND_OBJECT.
HWND TopLevelOf(const Held& lock, HWND hwnd) {
    for (Window* w = FindQuiet(lock, hwnd); w; w = FindQuiet(lock, hwnd)) {
        if (w->parent == HWND_DESKTOP) return hwnd;
        if (w->parent == HWND_OBJECT) return 0;
        hwnd = w->parent;
    }
    return 0;
}

namespace {

// Rounds down for negative values too, where plain division rounds towards zero: with b = 2, -1
// gives -1 and not 0, so a pel just left of a window does not land on its pel 0. b must be
// positive.
LONG FloorDiv(LONG a, LONG b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }
LONG CeilDiv(LONG a, LONG b) { return -FloorDiv(-a, b); }

constexpr LONG kMostScale = 8;  // beyond any screen's: a larger one is taken for a mistake

}  // namespace

POINTL Window::FromParent(POINTL p) const { return POINTL{FloorDiv(p.x - x, scale), FloorDiv(p.y - y, scale)}; }

// The lower edges round down and the upper ones up, so partly touched pels are included: at x = 10
// and scale 2, parent pels 11 to 13 become own pels 0 to 2.
RECTL Window::FromParent(const RECTL& r) const {
    return RECTL{FloorDiv(r.xLeft - x, scale), FloorDiv(r.yBottom - y, scale), CeilDiv(r.xRight - x, scale),
                 CeilDiv(r.yTop - y, scale)};
}

POINTL ToScreen(const Held& lock, HWND hwnd, POINTL p) {
    for (Window* w = FindQuiet(lock, hwnd); w; w = FindQuiet(lock, w->parent)) {
        // An empty rectangle stands for the point, giving the lower-left parent pel of the own
        // pel: at x = 10 and scale 2, 3 becomes 16.
        const RECTL r = w->ToParent(RECTL{p.x, p.y, p.x, p.y});
        p = POINTL{r.xLeft, r.yBottom};
    }
    return p;  // an object window's, from its own tree's corner
}

POINTL FromScreen(const Held& lock, HWND hwnd, POINTL p) {
    std::vector<const Window*> chain;  // hwnd first, its top-level window last
    for (const Window* w = FindQuiet(lock, hwnd); w; w = FindQuiet(lock, w->parent)) chain.push_back(w);
    // Runs from the top-level window down, because each step expects a point in the coordinates of
    // that window's parent.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) p = (*it)->FromParent(p);
    return p;
}

HWND SurfaceOwner(const Held& lock, HWND hwnd) {
    for (Window* w = FindQuiet(lock, hwnd); w; hwnd = w->parent, w = FindQuiet(lock, hwnd))
        if (IsTopLevel(*w) || w->magnified) return hwnd;
    return 0;
}

// Adds positions without scales, since the windows passed on the way are not magnified and Magnify
// keeps those at scale 1. A window that owns its surface gives 0, 0.
POINTL OriginInOwner(const Held& lock, HWND hwnd) {
    POINTL p{0, 0};
    for (Window* w = FindQuiet(lock, hwnd); w && !IsTopLevel(*w) && !w->magnified; w = FindQuiet(lock, w->parent)) {
        p.x += w->x;
        p.y += w->y;
    }
    return p;
}

// Nested scales multiply: a window at scale 2 inside another at scale 2 shows each pel as 4 by 4
// on the screen.
LONG ScaleOnScreen(const Held& lock, HWND hwnd) {
    LONG scale = 1;
    for (const Window* w = FindQuiet(lock, hwnd); w; w = FindQuiet(lock, w->parent)) scale *= w->scale;
    return scale;
}

LONG ScaleOfMenu(HWND menu) {
    Held lock;
    return ScaleOnScreen(lock, menu);
}

// The pull-down gets the output's scale, not a copy of the menu's; a menu at scale 1 leaves it
// unchanged. Takes the lock itself, so the caller must not hold it.
void ScaleLikeMenu(HWND pullDown, HWND menu) {
    Held lock;
    if (ScaleOnScreen(lock, menu) > 1) Magnify(lock, pullDown);
}

LONG OutputScale() {
    const auto d = display::Current();
    // Kept from 1 to kMostScale, so a reported 0 becomes 1 and never reaches the divisions in
    // FromParent, and 12 becomes 8.
    return d ? std::clamp<LONG>(d->Shown().scale, 1, kMostScale) : 1;
}

void Magnify(const Held& lock, HWND hwnd, bool at) {
    Window* w = FindQuiet(lock, hwnd);
    const LONG scale = at ? OutputScale() : 1;
    if (!w || (w->magnified == at && w->scale == scale)) return;
    const bool shown = IsShown(lock, hwnd), top = IsTopLevel(*w);
    // Taken before the scale changes, since InParent depends on it: the area covered until now
    // must be painted again as well as the new one.
    const RECTL was = w->InParent();
    w->magnified = at;
    w->scale = scale;
    if (!top) {
        // A child's own surface, which its paints reach the parent's through.
        if (at)
            AllocateBacking(*w);
        else
            w->backing.reset();
    }
    if (!shown) return;
    if (top) {
        DamageScreen(lock, was);
        DamageWindow(lock, hwnd);
    } else {
        InvalidateLocked(lock, w->parent, &was, true);
        InvalidateLocked(lock, hwnd, nullptr, true);
    }
}

// Also false for a dead handle, or when the climb meets a parent that is no longer there.
bool IsShown(const Held& lock, HWND hwnd) {
    for (Window* w = FindQuiet(lock, hwnd); w; w = FindQuiet(lock, w->parent)) {
        if (!(w->style & WS_VISIBLE) || w->minimized || w->parent == HWND_OBJECT) return false;
        if (w->parent == HWND_DESKTOP) return true;
    }
    return false;
}

void NotifyQueue(const Held& lock, Queue& q) {
    // All waiting threads are woken because they share one condition variable, and notify_one
    // could pick a thread that does not serve this queue.
    lock->changed.notify_all();
    if (q.waitingOnDisplay)
        if (auto d = display::Current()) d->Wake();
}

MRESULT CallProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    PFNWP proc = nullptr;
    {
        // The token lives only in this block, so the lock is free again before the procedure runs.
        Held lock;
        if (Window* w = FindQuiet(lock, hwnd)) proc = w->proc;
    }
    return proc ? proc(hwnd, msg, mp1, mp2) : nullptr;
}

}  // namespace pm::win
