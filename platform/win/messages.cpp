// Queues at work: reading, posting, sending and dispatching messages.
#include <algorithm>
#include <cstdint>

#include "display/display.h"
#include "win/compositor.h"
#include "win/frames.h"
#include "win/input.h"
#include "win/system.h"

using namespace pm::win;

namespace {

// A queue holds at most this many posted messages; more fail to post.
constexpr size_t kMaxPosted = 1 << 16;
// Input events taken from the display at once before they become messages.
constexpr size_t kEventBatch = 64;

struct Filter {
    HWND hwnd;
    ULONG first, last;
    bool Accepts(const Held& lock, const QMSG& m) const {
        if (m.msg == WM_QUIT) return true;
        if (hwnd && m.hwnd != hwnd) {
            // a filter window takes its children's messages too
            bool inside = false;
            for (Window* w = FindQuiet(lock, m.hwnd); w && !inside; w = FindQuiet(lock, w->parent))
                inside = w->parent == hwnd;
            if (!inside) return false;
        }
        return (first == 0 && last == 0) || (m.msg >= first && m.msg <= last);
    }
};

// Runs the sends other threads made to this queue's windows; lets go of the
// lock for each, so the queue is found again afterwards (null once it is gone).
Queue* ServeSends(Held& lock, HMQ hmq) {
    for (Queue* q = FindQueue(lock, hmq); q; q = FindQueue(lock, hmq)) {
        if (q->sends.empty()) return q;
        PendingSend* s = q->sends.front();
        q->sends.pop_front();
        lock.Unlock();
        MRESULT r = CallProc(s->hwnd, s->msg, s->mp1, s->mp2);
        lock.Relock();
        s->result = r;
        s->done = true;
        lock->changed.notify_all();
    }
    return nullptr;
}

// The first shown, invalid window of this queue: top-level windows front
// first, a parent before its children, siblings from the back.
HWND FindInvalid(const Held& lock, HMQ hmq, HWND hwnd, const Filter& f) {
    Window* w = FindQuiet(lock, hwnd);
    if (!w || !(w->style & WS_VISIBLE) || w->minimized) return 0;
    if (w->invalid && w->queue == hmq && f.Accepts(lock, QMSG{hwnd, WM_PAINT, nullptr, nullptr, 0, {0, 0}, 0}))
        return hwnd;
    for (auto it = w->children.rbegin(); it != w->children.rend(); ++it)
        if (HWND h = FindInvalid(lock, hmq, *it, f)) return h;
    return 0;
}

HWND NextPaint(const Held& lock, HMQ hmq, const Filter& f) {
    for (HWND top : lock->desktop)
        if (HWND h = FindInvalid(lock, hmq, top, f)) return h;
    return 0;
}

// This queue serves the display while it owns a top-level window or damage
// waits to be shown, and no other queue does it already.
bool ServesDisplay(const Held& lock, HMQ hmq) {
    if (!pm::display::Current()) return false;
    bool needed = HasDamage(lock);
    for (HWND h : lock->desktop)
        if (Window* w = FindQuiet(lock, h); w && w->queue == hmq) needed = true;
    System& s = *lock;
    if (s.pump && s.pump != hmq && !FindQueue(lock, s.pump)) s.pump = 0;
    if (s.pump == hmq && !needed) s.pump = 0;
    if (!s.pump && needed) s.pump = hmq;
    return s.pump == hmq;
}

// Milliseconds to wait for input until the next timer is due; -1 for none.
int UntilMs(const std::optional<std::chrono::steady_clock::time_point>& due) {
    if (!due) return -1;
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(*due - std::chrono::steady_clock::now());
    return int(std::clamp<int64_t>(left.count(), 0, INT32_MAX));
}

// The heart of WinGetMsg and WinPeekMsg. Posted messages come first; once
// those that were waiting when the round began are read, paints and input
// get their turn, so a handler that keeps posting cannot starve them.
bool ReadMessage(HMQ hmq, QMSG* out, const Filter& f, bool remove, bool wait) {
    Held lock;
    for (;;) {
        Queue* q = ServeSends(lock, hmq);
        if (!q) {  // the queue went away meanwhile: the session is over for this thread
            *out = QMSG{0, WM_QUIT, nullptr, nullptr, 0, {0, 0}, 0};
            return true;
        }
        SyncDisplay(lock);
        if (q->roundLeft > 0 || !q->posted.empty()) {
            for (auto it = q->posted.begin(); it != q->posted.end();) {
                if (it->hwnd && !FindQuiet(lock, it->hwnd)) {  // its window is gone
                    it = q->posted.erase(it);
                    if (q->roundLeft) --q->roundLeft;
                    continue;
                }
                if (q->roundLeft > 0 && f.Accepts(lock, *it)) {
                    *out = *it;
                    if (remove) {
                        q->posted.erase(it);
                        --q->roundLeft;
                    }
                    return true;
                }
                ++it;
            }
        }
        if (HWND h = NextPaint(lock, hmq, f)) {
            *out = QMSG{h, WM_PAINT, nullptr, nullptr, 0, {0, 0}, 0};
            return true;
        }
        auto timerAccepted = [&](HWND h) {
            return f.Accepts(lock, QMSG{h, WM_TIMER, nullptr, nullptr, 0, {0, 0}, 0});
        };
        if (const Timer* t = TakeDueTimer(lock, hmq, timerAccepted)) {
            *out = QMSG{t->hwnd, WM_TIMER, MPFROMSHORT(t->id), nullptr, 0, {0, 0}, 0};
            return true;
        }
        auto d = pm::display::Current();
        const bool pump = d && ServesDisplay(lock, hmq);
        // Presenting lets go of the lock: what came meanwhile (a send, a
        // paint, a timer) is found in the next round, so this one does not block.
        const bool presented = pump && PresentDamage(lock, *d);
        if (presented && !(q = FindQueue(lock, hmq))) continue;
        // A frame asked for counts from the last damage presented; asking
        // lets go of the lock as well.
        if (pump && !presented && AskForFrame(lock, *d) && !(q = FindQueue(lock, hmq))) continue;
        if (pump) ShowPacedFrameIfDue(lock);
        auto nextTimer = NextTimerDue(lock, hmq);
        if (const auto paced = pump ? PacedFrameDue(lock) : std::nullopt; paced && (!nextTimer || *paced < *nextTimer))
            nextTimer = paced;
        bool pending = false;
        for (const QMSG& m : q->posted) pending = pending || f.Accepts(lock, m);
        q->roundLeft = q->posted.size();
        if (pump) {
            // Input comes in between rounds; wait for it only with nothing else to do.
            const bool block = wait && !pending && !presented;
            q->waitingOnDisplay = block;
            lock.Unlock();
            pm::display::Event event;
            bool got = d->WaitEvent(event, block ? UntilMs(nextTimer) : 0);
            if (got) {
                // Take what else arrived too, then turn it all into messages.
                std::vector<pm::display::Event> events{event};
                while (events.size() < kEventBatch && d->WaitEvent(event, 0)) events.push_back(event);
                for (const auto& e : events) TranslateEvent(e);
            }
            lock.Relock();
            if (Queue* again = FindQueue(lock, hmq)) again->waitingOnDisplay = false;
            if (got || pending) continue;
            if (!wait) return false;
            continue;
        }
        if (pending) continue;
        if (!wait) return false;
        if (nextTimer)
            lock.WaitUntil(*nextTimer);
        else
            lock.Wait();
    }
}

// The caller's queue for reading into pqmsg, or 0 with the error set.
HMQ ReaderQueue(PQMSG pqmsg) {
    Held lock;
    const HMQ hmq = QueueOfThread(lock);
    if (!hmq) {
        pm::SetLastError(PMERR_NO_MSG_QUEUE);
        return 0;
    }
    if (!pqmsg) {
        pm::SetLastError(PMERR_INVALID_PARAMETERS);
        return 0;
    }
    return hmq;
}

}  // namespace

namespace pm::win {

bool PostToQueue(const Held& lock, Queue& q, HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (q.posted.size() >= kMaxPosted) {
        pm::SetLastError(PMERR_QUEUE_TOO_LARGE);
        return false;
    }
    q.posted.push_back(QMSG{hwnd, msg, mp1, mp2, 0, {0, 0}, 0});
    NotifyQueue(lock, q);
    return true;
}

bool PostToWindow(const Held& lock, HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    Window* w = FindQuiet(lock, hwnd);
    if (!w) return false;
    Queue* q = FindQueue(lock, w->queue);
    return q && PostToQueue(lock, *q, hwnd, msg, mp1, mp2);
}

}  // namespace pm::win

BOOL WinGetMsg(HAB hab, PQMSG pqmsg, HWND hwndFilter, ULONG msgFilterFirst, ULONG msgFilterLast) {
    const HMQ hmq = ReaderQueue(pqmsg);
    if (!hmq) return FALSE;
    ReadMessage(hmq, pqmsg, Filter{hwndFilter, msgFilterFirst, msgFilterLast}, true, true);
    return pqmsg->msg != WM_QUIT;
}

BOOL WinPeekMsg(HAB hab, PQMSG pqmsg, HWND hwndFilter, ULONG msgFilterFirst, ULONG msgFilterLast, ULONG fl) {
    const HMQ hmq = ReaderQueue(pqmsg);
    if (!hmq) return FALSE;
    return ReadMessage(hmq, pqmsg, Filter{hwndFilter, msgFilterFirst, msgFilterLast}, fl & PM_REMOVE, false);
}

MRESULT WinDispatchMsg(HAB, PQMSG pqmsg) {
    if (!pqmsg || !pqmsg->hwnd) return nullptr;
    {
        Held lock;
        if (!Find(lock, pqmsg->hwnd)) return nullptr;
    }
    return CallProc(pqmsg->hwnd, pqmsg->msg, pqmsg->mp1, pqmsg->mp2);
}

MRESULT WinSendMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    Held lock;
    Window* w = Find(lock, hwnd);
    if (!w) return nullptr;
    if (w->thread == std::this_thread::get_id()) {
        PFNWP proc = w->proc;
        lock.Unlock();
        return proc(hwnd, msg, mp1, mp2);
    }
    // Another thread's window: its thread runs the procedure while this one
    // waits, still serving sends made to its own windows.
    Queue* target = FindQueue(lock, w->queue);
    if (!target) {
        pm::SetLastError(PMERR_NO_MSG_QUEUE);
        return nullptr;
    }
    PendingSend send{hwnd, msg, mp1, mp2};
    target->sends.push_back(&send);
    NotifyQueue(lock, *target);
    const HMQ own = QueueOfThread(lock);
    while (!send.done) {
        if (Queue* q = FindQueue(lock, own); q && !q->sends.empty()) {
            ServeSends(lock, own);
            continue;
        }
        lock.Wait();
    }
    return send.result;
}

BOOL WinPostMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    Held lock;
    if (!hwnd) {  // no window: the calling thread's queue
        Queue* q = FindQueue(lock, QueueOfThread(lock));
        if (!q) {
            pm::SetLastError(PMERR_NO_MSG_QUEUE);
            return FALSE;
        }
        return PostToQueue(lock, *q, 0, msg, mp1, mp2);
    }
    if (!Find(lock, hwnd)) return FALSE;
    return PostToWindow(lock, hwnd, msg, mp1, mp2);
}

BOOL WinPostQueueMsg(HMQ hmq, ULONG msg, MPARAM mp1, MPARAM mp2) {
    Held lock;
    Queue* q = FindQueue(lock, hmq);
    if (!q) {
        pm::SetLastError(PMERR_INVALID_HMQ);
        return FALSE;
    }
    return PostToQueue(lock, *q, 0, msg, mp1, mp2);
}
