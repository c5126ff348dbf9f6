// Anchor blocks, message queues and the system's shutdown.
#include <semaphore.h>

#include <csignal>

#include "display/display.h"
#include "win/compositor.h"
#include "win/system.h"

namespace pm::win {

namespace {

constexpr int kRestMs = 20;

sem_t shutdownSignal;

void OnShutdownSignal(int) { sem_post(&shutdownSignal); }  // async-signal-safe

// SIGTERM and SIGINT end the session: a watcher thread turns the signal into
// WM_QUIT for every queue that has not opted out.
void InstallShutdownHandler() {
    static std::once_flag once;
    std::call_once(once, [] {
        sem_init(&shutdownSignal, 0, 0);
        std::thread([] {
            for (;;) {
                if (sem_wait(&shutdownSignal) == 0) Shutdown();
            }
        }).detach();
        struct sigaction sa {};
        sa.sa_handler = OnShutdownSignal;
        sigemptyset(&sa.sa_mask);
        sa.sa_flags = SA_RESTART;
        sigaction(SIGTERM, &sa, nullptr);
        sigaction(SIGINT, &sa, nullptr);
    });
}

Anchor* AnchorOfThread(HAB* hab) {
    Anchor* found = nullptr;
    const auto self = std::this_thread::get_id();
    Sys().anchors.ForEach([&](ULONG h, Anchor* a) {
        if (a->thread == self) {
            found = a;
            if (hab) *hab = h;
        }
    });
    return found;
}

}  // namespace

void Shutdown() {
    Lock lock(Sys().mutex);
    Sys().queues.ForEach([](ULONG, Queue* q) {
        if (q->cancelShutdown) return;
        q->posted.push_back(QMSG{0, WM_QUIT, nullptr, nullptr, 0, {0, 0}, 0});
        NotifyQueue(*q);
    });
}

}  // namespace pm::win

using namespace pm::win;

HAB WinInitialize(ULONG) {
    InstallShutdownHandler();
    Lock lock(Sys().mutex);
    HAB hab = 0;
    if (AnchorOfThread(&hab)) return hab;  // one per thread
    auto a = std::make_unique<Anchor>();
    a->thread = std::this_thread::get_id();
    hab = Sys().anchors.Add(std::move(a));
    if (!hab) pm::SetLastError(PMERR_NOT_ENOUGH_MEMORY);
    return hab;
}

BOOL WinTerminate(HAB hab) {
    Lock lock(Sys().mutex);
    Anchor* a = Sys().anchors.Get(hab).get();
    if (!a || a->thread != std::this_thread::get_id()) {
        pm::SetLastError(PMERR_INVALID_HAB);
        return FALSE;
    }
    HMQ hmq = a->queue;
    lock.unlock();
    if (hmq) WinDestroyMsgQueue(hmq);
    lock.lock();
    Sys().anchors.Remove(hab);
    return TRUE;
}

ERRORID WinGetLastError(HAB) { return pm::TakeLastError(); }

HMQ WinCreateMsgQueue(HAB hab, LONG cmsg) {
    Lock lock(Sys().mutex);
    Anchor* a = Sys().anchors.Get(hab).get();
    if (!a || a->thread != std::this_thread::get_id()) {
        pm::SetLastError(PMERR_INVALID_HAB);
        return 0;
    }
    if (cmsg < 0) {
        pm::SetLastError(PMERR_PARAMETER_OUT_OF_RANGE);
        return 0;
    }
    if (a->queue || QueueOfThread()) {
        pm::SetLastError(PMERR_INVALID_HMQ);  // a thread has one queue
        return 0;
    }
    auto q = std::make_unique<Queue>();
    q->hab = hab;
    q->thread = a->thread;
    HMQ hmq = Sys().queues.Add(std::move(q));
    if (!hmq) pm::SetLastError(PMERR_NOT_ENOUGH_MEMORY);
    a->queue = hmq;
    return hmq;
}

BOOL WinDestroyMsgQueue(HMQ hmq) {
    Lock lock(Sys().mutex);
    Queue* q = Sys().queues.Get(hmq).get();
    if (!q || q->thread != std::this_thread::get_id()) {
        pm::SetLastError(PMERR_INVALID_HMQ);
        return FALSE;
    }
    // The thread's windows go with its queue.
    std::vector<HWND> own;
    auto collect = [&](const std::vector<HWND>& list) {
        for (HWND h : list)
            if (Window* w = FindQuiet(h); w && w->queue == hmq) own.push_back(h);
    };
    collect(Sys().desktop);
    collect(Sys().objects);
    lock.unlock();
    for (HWND h : own) WinDestroyWindow(h);
    lock.lock();
    q = Sys().queues.Get(hmq).get();
    if (!q) return TRUE;
    for (PendingSend* s : q->sends) s->done = true;  // senders get 0
    Sys().changed.notify_all();
    if (Sys().pump == hmq) {
        Sys().pump = 0;
        if (pm::display::Display* d = pm::display::Current()) {
            // Input still pending is for nobody now. Rest on the display once, so
            // whoever waits for the screen to settle sees it settled.
            PresentDamage(*d);
            lock.unlock();
            pm::display::Event ignored;
            while (d->WaitEvent(ignored, kRestMs)) {
            }
            lock.lock();
            q = Sys().queues.Get(hmq).get();
            if (!q) return TRUE;
        }
    }
    if (Anchor* a = Sys().anchors.Get(q->hab).get()) a->queue = 0;
    Sys().queues.Remove(hmq);
    return TRUE;
}

BOOL WinCancelShutdown(HMQ hmq, BOOL fCancelAlways) {
    Lock lock(Sys().mutex);
    Queue* q = Sys().queues.Get(hmq).get();
    if (!q) {
        pm::SetLastError(PMERR_INVALID_HMQ);
        return FALSE;
    }
    if (fCancelAlways) q->cancelShutdown = true;
    return TRUE;
}
