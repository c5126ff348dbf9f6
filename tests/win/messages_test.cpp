/*
 * Checks the message queue's rules: what runs at once and what waits, what becomes of messages and
 * handles when a window goes, and how sends and quits cross threads. Many windows here are object
 * windows, which have no place on the screen and just take messages. A second thread makes and
 * destroys its own queue, and hands over its handles before the first thread uses them.
 */
#include <atomic>
#include <condition_variable>
#include <thread>

#include "win/system.h"
#include "win_fixture.h"

using namespace wintest;

namespace {

class Messages : public WinTest {};

TEST_F(Messages, SendRunsAtOncePostWaitsForTheLoop) {
    HWND w = Make(HWND_OBJECT, 0, 0, 0, 0, 0, 0);
    ClearLog();
    WinPostMsg(w, WM_USER + 1, MPFROMLONG(7), nullptr);
    // Posted first but logged second: a send on the same thread calls the window procedure
    // directly, while the post stays queued until Pump.
    WinSendMsg(w, WM_USER + 2, MPFROMLONG(8), nullptr);
    ASSERT_EQ(Log().size(), 1u);
    EXPECT_EQ(Log()[0].msg, WM_USER + 2u);
    EXPECT_TRUE(Pump());
    ASSERT_EQ(Log().size(), 2u);
    EXPECT_EQ(Log()[1].msg, WM_USER + 1u);
    EXPECT_EQ(LONGFROMMP(Log()[1].mp1), 7u);
}

TEST_F(Messages, CloseByDefaultEndsTheLoop) {
    HWND w = Make(HWND_OBJECT, 0, 0, 0, 0, 0, 0);
    WinPostMsg(w, WM_CLOSE, nullptr, nullptr);
    QMSG q;
    ASSERT_TRUE(WinGetMsg(hab, &q, 0, 0, 0));
    EXPECT_EQ(q.msg, ULONG(WM_CLOSE));
    WinDispatchMsg(hab, &q);  // the default posts WM_QUIT
    // WinGetMsg returns FALSE for WM_QUIT, which ends a usual loop, yet it still fills in q.
    EXPECT_FALSE(WinGetMsg(hab, &q, 0, 0, 0));
    EXPECT_EQ(q.msg, ULONG(WM_QUIT));
}

TEST_F(Messages, MessagesForADestroyedWindowAreDropped) {
    HWND w = Make(HWND_OBJECT, 0, 0, 0, 0, 0, 0);
    WinPostMsg(w, WM_USER, nullptr, nullptr);
    ASSERT_TRUE(WinDestroyWindow(w));
    // Drops the WM_DESTROY that the recorder logged, so an entry after Pump would mean the dead
    // window's WM_USER was delivered.
    ClearLog();
    EXPECT_TRUE(Pump());
    EXPECT_TRUE(Log().empty());
}

TEST_F(Messages, DestroyTakesChildrenFirstAndLeavesStaleHandles) {
    HWND parent = Make(HWND_DESKTOP, 0, 0, 10, 10, 0);
    HWND child = Make(parent, 0, 0, 5, 5, 0);
    ClearLog();
    ASSERT_TRUE(WinDestroyWindow(parent));
    auto destroyed = LogOf(WM_DESTROY);
    ASSERT_EQ(destroyed.size(), 2u);
    EXPECT_EQ(destroyed[0].hwnd, child);
    EXPECT_EQ(destroyed[1].hwnd, parent);
    for (HWND stale : {parent, child}) {
        // Reading the error also resets it, so the check after the call can't pass on a leftover.
        WinGetLastError(hab);
        EXPECT_FALSE(WinShowWindow(stale, TRUE));
        EXPECT_EQ(ERRORIDERROR(WinGetLastError(hab)), PMERR_INVALID_HWND);
    }
}

TEST_F(Messages, BadHandlesFailWithInvalidHwnd) {
    const HWND bad[] = {0, 0x13FF0042, HWND(hmq) /* a queue, not a window */};
    for (HWND h : bad) {
        WinGetLastError(hab);
        RECTL r;
        EXPECT_FALSE(WinQueryWindowRect(h, &r));
        EXPECT_EQ(ERRORIDERROR(WinGetLastError(hab)), PMERR_INVALID_HWND) << std::hex << h;
        EXPECT_EQ(WinSendMsg(h, WM_USER, nullptr, nullptr), nullptr);
        // A null window is a legal target for WinPostMsg and means the thread's own queue, so 0 is
        // replaced by 1, which is no window either.
        EXPECT_FALSE(WinPostMsg(h ? h : 1, WM_USER, nullptr, nullptr));
    }
    EXPECT_EQ(ERRORIDSEV(MAKEERRORID(SEVERITY_ERROR, PMERR_INVALID_HWND)), SEVERITY_ERROR);
}

// A handler that posts its own message again on every delivery still lets
// paints and other posts through.
int reposts = 0;
// Each WM_USER handled puts the next one in the queue, so the queue does not run empty, and a
// paint that waited for that would not come. WM_USER is counted but not logged; the rest goes to
// the recorder.
MRESULT Reposter(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg == WM_USER) {
        ++reposts;
        WinPostMsg(hwnd, WM_USER, nullptr, nullptr);
        return nullptr;
    }
    return Recorder(hwnd, msg, mp1, mp2);
}

TEST_F(Messages, ReposterCannotStarveTheQueue) {
    ASSERT_TRUE(WinRegisterClass(hab, "Reposter", Reposter, 0, 4));
    HWND w = WinCreateWindow(HWND_DESKTOP, "Reposter", "", WS_VISIBLE, 0, 0, 10, 10, 0, HWND_TOP, 0, nullptr,
                             nullptr);
    ASSERT_NE(w, 0u);
    reposts = 0;
    WinPostMsg(w, WM_USER, nullptr, nullptr);
    WinPostMsg(w, WM_USER + 5, nullptr, nullptr);
    QMSG q;
    // Bounded, because a loop until the queue is empty would not end here. Within 20 messages the
    // other post and a paint must both get their turn.
    for (int i = 0; i < 20 && WinGetMsg(hab, &q, 0, 0, 0); ++i) WinDispatchMsg(hab, &q);
    EXPECT_EQ(LogOf(WM_USER + 5).size(), 1u);
    EXPECT_GE(LogOf(WM_PAINT).size(), 1u);
    EXPECT_GT(reposts, 5);
    WinDestroyWindow(w);
}

// The second thread owns a window; sends from here run on that thread.
TEST_F(Messages, SendToAnotherThreadsWindowRunsThereAndReturnsItsResult) {
    // Static because a lambda converts to a plain PFNWP only if it captures nothing.
    static std::thread::id ranOn;
    static HWND back = 0;
    PFNWP proc = [](HWND h, ULONG m, MPARAM a, MPARAM b) -> MRESULT {
        if (m == WM_USER) {
            ranOn = std::this_thread::get_id();
            // a send back to the first thread while it waits is served, no deadlock
            return MRFROMLONG(LONGFROMMR(WinSendMsg(back, WM_USER + 9, nullptr, nullptr)) + 1);
        }
        return WinDefWindowProc(h, m, a, b);
    };
    back = Make(HWND_OBJECT, 0, 0, 0, 0, 0, 0);
    // Answers the nested send: 41 goes back to the other thread, which adds 1, so the outer send
    // below returns 42.
    WinSubclassWindow(back, [](HWND, ULONG m, MPARAM, MPARAM) -> MRESULT {
        return MRFROMLONG(m == WM_USER + 9 ? 41 : 0);
    });

    HWND other = 0;
    HMQ otherQueue = 0;
    std::thread::id otherId;
    std::mutex m;
    std::condition_variable cv;
    std::thread t([&] {
        HAB h = WinInitialize(0);
        HMQ q = WinCreateMsgQueue(h, 0);
        WinRegisterClass(h, "Other", proc, 0, 0);  // same name on two threads is fine
        HWND w = WinCreateWindow(HWND_OBJECT, "Other", "", 0, 0, 0, 0, 0, 0, HWND_BOTTOM, 0, nullptr, nullptr);
        {
            // The three values are set under one lock, so a waiter that sees a nonzero other can
            // use the queue and the thread id too.
            std::lock_guard lock(m);
            other = w;
            otherQueue = q;
            otherId = std::this_thread::get_id();
        }
        cv.notify_all();
        QMSG msg;
        while (WinGetMsg(h, &msg, 0, 0, 0)) WinDispatchMsg(h, &msg);
        WinDestroyWindow(w);
        WinDestroyMsgQueue(q);
        WinTerminate(h);
    });
    {
        std::unique_lock lock(m);
        cv.wait(lock, [&] { return other != 0; });
    }
    EXPECT_EQ(LONGFROMMR(WinSendMsg(other, WM_USER, nullptr, nullptr)), 42u);
    EXPECT_EQ(ranOn, otherId);
    WinPostQueueMsg(otherQueue, WM_QUIT, nullptr, nullptr);
    t.join();
    EXPECT_EQ(WinSendMsg(other, WM_USER, nullptr, nullptr), nullptr);  // gone with its thread
}

TEST_F(Messages, ShutdownSignalQuitsEveryQueueButTheExcludedOnes) {
    std::atomic<bool> ended{false};
    std::atomic<HMQ> excluded{0};
    std::thread t([&] {
        HAB h = WinInitialize(0);
        HMQ q = WinCreateMsgQueue(h, 0);
        WinCancelShutdown(q, TRUE);
        // Published after the exclusion, or the shutdown below could reach the queue while it
        // still counts as an ordinary one.
        excluded = q;
        QMSG msg;
        while (WinGetMsg(h, &msg, 0, 0, 0)) WinDispatchMsg(h, &msg);
        ended = true;
        WinDestroyMsgQueue(q);
        WinTerminate(h);
    });
    while (!excluded) std::this_thread::yield();
    pm::win::Shutdown();  // what the host's session end does
    QMSG q;
    EXPECT_FALSE(WinGetMsg(hab, &q, 0, 0, 0));  // this queue got WM_QUIT
    // Leaves time for a wrongly delivered quit to show in ended.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(ended);  // the excluded one ends only on a quit of its own
    WinPostQueueMsg(excluded, WM_QUIT, nullptr, nullptr);
    t.join();
    EXPECT_TRUE(ended);
}

}  // namespace
