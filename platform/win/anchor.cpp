// Anchor blocks, message queues and the system's shutdown.
#include "display/display.h"
#include "win/compositor.h"
#include "win/system.h"

namespace pm::win {

namespace {

// The calling thread's own anchor block, else null with the error set.
Anchor* OwnAnchor(const Held& lock, HAB hab) {
    Anchor* a = FindAnchor(lock, hab);
    if (!a || a->thread != std::this_thread::get_id()) {
        SetLastError(PMERR_INVALID_HAB);
        return nullptr;
    }
    return a;
}

}  // namespace

void Shutdown() {
    Held lock;
    for (Queue* q : AllQueues(lock))
        if (!q->cancelShutdown) PostToQueue(lock, *q, 0, WM_QUIT, nullptr, nullptr);
}

}  // namespace pm::win

using namespace pm::win;

HAB WinInitialize(ULONG) {
    {
        Held lock;
        if (HAB hab = AnchorOfThread(lock)) return hab;  // one per thread
    }
    JoinSystem();
    Held lock;
    auto a = std::make_unique<Anchor>();
    a->thread = std::this_thread::get_id();
    const HAB hab = AddAnchor(lock, std::move(a));
    if (!hab) {
        pm::SetLastError(PMERR_NOT_ENOUGH_MEMORY);
        LeaveSystem(lock);
    }
    return hab;
}

BOOL WinTerminate(HAB hab) {
    HMQ hmq = 0;
    {
        Held lock;
        Anchor* a = OwnAnchor(lock, hab);
        if (!a) return FALSE;
        hmq = a->queue;
    }
    if (hmq) WinDestroyMsgQueue(hmq);
    Held lock;
    RemoveAnchor(lock, hab);
    LeaveSystem(lock);
    return TRUE;
}

ERRORID WinGetLastError(HAB) { return pm::TakeLastError(); }

HMQ WinCreateMsgQueue(HAB hab, LONG cmsg) {
    Held lock;
    Anchor* a = OwnAnchor(lock, hab);
    if (!a) return 0;
    if (cmsg < 0) {
        pm::SetLastError(PMERR_PARAMETER_OUT_OF_RANGE);
        return 0;
    }
    if (a->queue || QueueOfThread(lock)) {
        pm::SetLastError(PMERR_INVALID_HMQ);  // a thread has one queue
        return 0;
    }
    auto q = std::make_unique<Queue>();
    q->hab = hab;
    q->thread = a->thread;
    const HMQ hmq = AddQueue(lock, std::move(q));
    if (!hmq) pm::SetLastError(PMERR_NOT_ENOUGH_MEMORY);
    a->queue = hmq;
    return hmq;
}

BOOL WinDestroyMsgQueue(HMQ hmq) {
    std::vector<HWND> own;
    {
        Held lock;
        Queue* q = FindQueue(lock, hmq);
        if (!q || q->thread != std::this_thread::get_id()) {
            pm::SetLastError(PMERR_INVALID_HMQ);
            return FALSE;
        }
        // The thread's windows go with its queue.
        auto collect = [&](const std::vector<HWND>& list) {
            for (HWND h : list)
                if (Window* w = FindQuiet(lock, h); w && w->queue == hmq) own.push_back(h);
        };
        collect(lock->desktop);
        collect(lock->objects);
    }
    for (HWND h : own) WinDestroyWindow(h);
    Held lock;
    Queue* q = FindQueue(lock, hmq);
    if (!q) return TRUE;
    for (PendingSend* s : q->sends) s->done = true;  // senders get 0
    lock->changed.notify_all();
    if (lock->pump == hmq) {
        // What the windows' going left on the screen is shown (this queue
        // still serving the display, so no other presents meanwhile); input
        // still pending is for nobody now, and leaving never waits for it to stop.
        auto d = pm::display::Current();
        if (d && PresentDamage(lock, *d) && !(q = FindQueue(lock, hmq))) return TRUE;
        lock->pump = 0;
        if (d) d->Unserved();
    }
    if (Anchor* a = FindAnchor(lock, q->hab)) a->queue = 0;
    DropTimers(lock, 0, hmq);
    RemoveQueue(lock, hmq);
    return TRUE;
}

BOOL WinCancelShutdown(HMQ hmq, BOOL fCancelAlways) {
    Held lock;
    Queue* q = FindQueue(lock, hmq);
    if (!q) {
        pm::SetLastError(PMERR_INVALID_HMQ);
        return FALSE;
    }
    if (fCancelAlways) q->cancelShutdown = true;
    return TRUE;
}
