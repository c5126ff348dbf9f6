// Queues at work: reading, posting, sending and dispatching messages.
#include "display/display.h"
#include "win/compositor.h"
#include "win/input.h"
#include "win/system.h"

using namespace pm::win;

namespace {

// A queue holds at most this many posted messages; more fail to post.
constexpr size_t kMaxPosted = 1 << 16;

struct Filter {
    HWND hwnd;
    ULONG first, last;
    bool Accepts(const QMSG& m) const {
        if (m.msg == WM_QUIT) return true;
        if (hwnd && m.hwnd != hwnd) {
            // a filter window takes its children's messages too
            bool inside = false;
            for (Window* w = FindQuiet(m.hwnd); w && !inside; w = FindQuiet(w->parent))
                inside = w->parent == hwnd;
            if (!inside) return false;
        }
        return (first == 0 && last == 0) || (m.msg >= first && m.msg <= last);
    }
};

HMQ HandleOf(const Queue& q) {
    HMQ found = 0;
    Sys().queues.ForEach([&](ULONG h, Queue* each) {
        if (each == &q) found = h;
    });
    return found;
}

// Runs the sends other threads made to this queue's windows.
void ServeSends(Lock& lock, Queue& q) {
    while (!q.sends.empty()) {
        PendingSend* s = q.sends.front();
        q.sends.pop_front();
        lock.unlock();
        MRESULT r = CallProc(s->hwnd, s->msg, s->mp1, s->mp2);
        lock.lock();
        s->result = r;
        s->done = true;
        Sys().changed.notify_all();
    }
}

// The first shown, invalid window of this queue: top-level windows front
// first, a parent before its children, siblings from the back.
HWND FindInvalid(HMQ hmq, HWND hwnd, const Filter& f) {
    Window* w = FindQuiet(hwnd);
    if (!w || !(w->style & WS_VISIBLE) || w->minimized) return 0;
    if (w->invalid && w->queue == hmq && f.Accepts(QMSG{hwnd, WM_PAINT, nullptr, nullptr, 0, {0, 0}, 0}))
        return hwnd;
    for (auto it = w->children.rbegin(); it != w->children.rend(); ++it)
        if (HWND h = FindInvalid(hmq, *it, f)) return h;
    return 0;
}

HWND NextPaint(HMQ hmq, const Filter& f) {
    for (HWND top : Sys().desktop)
        if (HWND h = FindInvalid(hmq, top, f)) return h;
    return 0;
}

// This queue serves the display while it owns a top-level window or damage
// waits to be shown, and no other queue does it already.
bool ServesDisplay(HMQ hmq, const Queue& q) {
    if (!pm::display::Current()) return false;
    bool needed = HasDamage();
    for (HWND h : Sys().desktop)
        if (Window* w = FindQuiet(h); w && w->queue == hmq) needed = true;
    System& s = Sys();
    if (s.pump && s.pump != hmq && !s.queues.Get(s.pump).get()) s.pump = 0;
    if (s.pump == hmq && !needed) s.pump = 0;
    if (!s.pump && needed) s.pump = hmq;
    return s.pump == hmq;
}

// The heart of WinGetMsg and WinPeekMsg. Posted messages come first; once
// those that were waiting when the round began are read, paints and input
// get their turn, so a handler that keeps posting cannot starve them.
bool ReadMessage(Queue& q, QMSG* out, const Filter& f, bool remove, bool wait) {
    Lock lock(Sys().mutex);
    const HMQ hmq = HandleOf(q);
    for (;;) {
        ServeSends(lock, q);
        if (pm::display::Current()) SyncDisplay();
        if (q.roundLeft > 0 || !q.posted.empty()) {
            for (auto it = q.posted.begin(); it != q.posted.end();) {
                if (it->hwnd && !FindQuiet(it->hwnd)) {  // its window is gone
                    it = q.posted.erase(it);
                    if (q.roundLeft) --q.roundLeft;
                    continue;
                }
                if (q.roundLeft > 0 && f.Accepts(*it)) {
                    *out = *it;
                    if (remove) {
                        q.posted.erase(it);
                        --q.roundLeft;
                    }
                    return true;
                }
                ++it;
            }
        }
        if (HWND h = NextPaint(hmq, f)) {
            *out = QMSG{h, WM_PAINT, nullptr, nullptr, 0, {0, 0}, 0};
            return true;
        }
        pm::display::Display* d = pm::display::Current();
        const bool pump = d && ServesDisplay(hmq, q);
        if (pump) PresentDamage(*d);
        bool pending = false;
        for (const QMSG& m : q.posted) pending = pending || f.Accepts(m);
        q.roundLeft = q.posted.size();
        if (pump) {
            // Input comes in between rounds; wait for it only with nothing else to do.
            const bool block = wait && !pending;
            q.waitingOnDisplay = block;
            lock.unlock();
            pm::display::Event event;
            bool got = d->WaitEvent(event, block ? -1 : 0);
            if (got) {
                // Take what else arrived too, then turn it all into messages.
                std::vector<pm::display::Event> events{event};
                while (events.size() < 64 && d->WaitEvent(event, 0)) events.push_back(event);
                for (const auto& e : events) TranslateEvent(e);
            }
            lock.lock();
            q.waitingOnDisplay = false;
            if (got || pending) continue;
            if (!wait) return false;
            continue;
        }
        if (pending) continue;
        if (!wait) return false;
        Sys().changed.wait(lock);
    }
}

Queue* CallerQueue(HAB hab) {
    Queue* q = QueueOfThread();
    if (!q) pm::SetLastError(PMERR_NO_MSG_QUEUE);
    return q;
}

bool PostLocked(Queue& q, HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (q.posted.size() >= kMaxPosted) {
        pm::SetLastError(PMERR_QUEUE_TOO_LARGE);
        return false;
    }
    q.posted.push_back(QMSG{hwnd, msg, mp1, mp2, 0, {0, 0}, 0});
    NotifyQueue(q);
    return true;
}

}  // namespace

namespace pm::win {

bool PostToWindow(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    Window* w = FindQuiet(hwnd);
    if (!w) return false;
    Queue* q = Sys().queues.Get(w->queue).get();
    return q && PostLocked(*q, hwnd, msg, mp1, mp2);
}

}  // namespace pm::win

namespace {

// The caller's queue for reading into pqmsg, or null with the error set.
Queue* ReaderQueue(HAB hab, PQMSG pqmsg) {
    Lock lock(Sys().mutex);
    Queue* q = CallerQueue(hab);
    if (q && !pqmsg) {
        pm::SetLastError(PMERR_INVALID_PARAMETERS);
        return nullptr;
    }
    return q;
}

}  // namespace

BOOL WinGetMsg(HAB hab, PQMSG pqmsg, HWND hwndFilter, ULONG msgFilterFirst, ULONG msgFilterLast) {
    Queue* q = ReaderQueue(hab, pqmsg);
    if (!q) return FALSE;
    ReadMessage(*q, pqmsg, Filter{hwndFilter, msgFilterFirst, msgFilterLast}, true, true);
    return pqmsg->msg != WM_QUIT;
}

BOOL WinPeekMsg(HAB hab, PQMSG pqmsg, HWND hwndFilter, ULONG msgFilterFirst, ULONG msgFilterLast, ULONG fl) {
    Queue* q = ReaderQueue(hab, pqmsg);
    if (!q) return FALSE;
    return ReadMessage(*q, pqmsg, Filter{hwndFilter, msgFilterFirst, msgFilterLast}, fl & PM_REMOVE, false);
}

MRESULT WinDispatchMsg(HAB, PQMSG pqmsg) {
    if (!pqmsg || !pqmsg->hwnd) return nullptr;
    {
        Lock lock(Sys().mutex);
        if (!Find(pqmsg->hwnd)) return nullptr;
    }
    return CallProc(pqmsg->hwnd, pqmsg->msg, pqmsg->mp1, pqmsg->mp2);
}

MRESULT WinSendMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    Lock lock(Sys().mutex);
    Window* w = Find(hwnd);
    if (!w) return nullptr;
    if (w->thread == std::this_thread::get_id()) {
        PFNWP proc = w->proc;
        lock.unlock();
        return proc(hwnd, msg, mp1, mp2);
    }
    // Another thread's window: its thread runs the procedure while this one
    // waits, still serving sends made to its own windows.
    Queue* target = Sys().queues.Get(w->queue).get();
    if (!target) {
        pm::SetLastError(PMERR_NO_MSG_QUEUE);
        return nullptr;
    }
    PendingSend send{hwnd, msg, mp1, mp2};
    target->sends.push_back(&send);
    NotifyQueue(*target);
    Queue* own = QueueOfThread();
    while (!send.done) {
        if (own && !own->sends.empty()) {
            ServeSends(lock, *own);
            continue;
        }
        Sys().changed.wait(lock);
    }
    return send.result;
}

BOOL WinPostMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    Lock lock(Sys().mutex);
    if (!hwnd) {  // no window: the calling thread's queue
        Queue* q = QueueOfThread();
        if (!q) {
            pm::SetLastError(PMERR_NO_MSG_QUEUE);
            return FALSE;
        }
        return PostLocked(*q, 0, msg, mp1, mp2);
    }
    if (!Find(hwnd)) return FALSE;
    return PostToWindow(hwnd, msg, mp1, mp2);
}

BOOL WinPostQueueMsg(HMQ hmq, ULONG msg, MPARAM mp1, MPARAM mp2) {
    Lock lock(Sys().mutex);
    Queue* q = Sys().queues.Get(hmq).get();
    if (!q) {
        pm::SetLastError(PMERR_INVALID_HMQ);
        return FALSE;
    }
    return PostLocked(*q, 0, msg, mp1, mp2);
}
