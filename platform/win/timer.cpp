// Timers: each due timer of a queue gives one WM_TIMER when the queue has
// nothing else to do, and starts over from then (missed ticks do not pile up).
#include "win/system.h"

using namespace pm::win;
using Clock = std::chrono::steady_clock;

namespace pm::win {

// Gives at most one timer a call: the first match in list order, not the one longest overdue. The
// pointer leads into the shared list, so use it before the lock is let go or the list changes.
const Timer* TakeDueTimer(const Held& lock, HMQ hmq, const std::function<bool(HWND)>& accepts) {
    const auto now = Clock::now();
    for (Timer& t : lock->timers) {
        if (t.queue != hmq || t.due > now || !accepts(t.hwnd)) continue;
        // Counted from now, not from the old due time: a 100 ms timer due at 1000 but taken at
        // 1350 is next due at 1450.
        t.due = now + t.interval;
        return &t;
    }
    return nullptr;
}

// Empty if the queue has no timers; the time may already have passed.
std::optional<Clock::time_point> NextTimerDue(const Held& lock, HMQ hmq) {
    std::optional<Clock::time_point> next;
    for (const Timer& t : lock->timers)
        if (t.queue == hmq && (!next || t.due < *next)) next = t.due;
    return next;
}

void DropTimers(const Held& lock, HWND hwnd, HMQ hmq) {
    auto& timers = lock->timers;
    // A zero handle leaves its test out. Otherwise hwnd 0 would also drop every timer started
    // without a window.
    std::erase_if(timers, [&](const Timer& t) { return (hwnd && t.hwnd == hwnd) || (hmq && t.queue == hmq); });
}

}  // namespace pm::win

ULONG WinStartTimer(HAB, HWND hwnd, ULONG idTimer, ULONG dtTimeout) {
    Held lock;
    const HMQ own = QueueOfThread(lock);
    if (!own) {
        pm::SetLastError(PMERR_NO_MSG_QUEUE);
        return 0;
    }
    if (hwnd) {
        const Window* w = Find(lock, hwnd);
        if (!w) return 0;
        if (w->queue != own) {  // a window's timers run on its own thread
            pm::SetLastError(PMERR_CALL_FROM_WRONG_THREAD);
            return 0;
        }
    }
    // 0 reports failure, so it can't serve as an id.
    if (idTimer == 0 || idTimer > 0xFFFF) {
        pm::SetLastError(PMERR_PARAMETER_OUT_OF_RANGE);
        return 0;
    }
    const auto interval = std::chrono::milliseconds(dtTimeout);
    for (Timer& t : lock->timers)
        if (t.hwnd == hwnd && t.queue == own && t.id == idTimer) {  // starting again resets it
            t.interval = interval;
            t.due = Clock::now() + interval;
            return idTimer;
        }
    lock->timers.push_back(Timer{hwnd, own, idTimer, interval, Clock::now() + interval});
    return idTimer;
}

BOOL WinStopTimer(HAB, HWND hwnd, ULONG idTimer) {
    Held lock;
    const HMQ own = QueueOfThread(lock);
    if (!own) {
        pm::SetLastError(PMERR_NO_MSG_QUEUE);
        return FALSE;
    }
    auto& timers = lock->timers;
    const size_t before = timers.size();
    // Only the calling thread's own timers can match; another queue's timer counts as not found.
    std::erase_if(timers, [&](const Timer& t) { return t.hwnd == hwnd && t.queue == own && t.id == idTimer; });
    if (timers.size() == before) {
        pm::SetLastError(PMERR_INVALID_PARAMETERS);
        return FALSE;
    }
    return TRUE;
}
