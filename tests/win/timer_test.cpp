// Timers: WM_TIMER comes to the window (or the queue) when due, also to a
// thread that blocks in WinGetMsg with nothing else to do, and stops with
// WinStopTimer or the window.
#include <atomic>
#include <thread>

#include "hang_guard.h"
#include "win_fixture.h"

using namespace wintest;

namespace {

class Timers : public WinTest {};

// Blocks for the next message, which must be the timer.
void ExpectTimerNext(HAB hab, HWND hwnd, ULONG id) {
    HangGuard guard("WinGetMsg waiting for a timer");
    QMSG m{};
    ASSERT_TRUE(WinGetMsg(hab, &m, NULLHANDLE, 0, 0));
    EXPECT_EQ(m.msg, ULONG(WM_TIMER));
    EXPECT_EQ(m.hwnd, hwnd);
    EXPECT_EQ(SHORT1FROMMP(m.mp1), id);
}

TEST_F(Timers, ComeWhenDueToAWindowAndToTheQueue) {
    HWND w = Make(HWND_DESKTOP, 0, 0, 10, 10, 0);  // this queue serves the display
    Pump();
    ASSERT_EQ(WinStartTimer(hab, w, 7, 10), 7u);
    ExpectTimerNext(hab, w, 7);
    ExpectTimerNext(hab, w, 7);  // again and again
    ASSERT_TRUE(WinStopTimer(hab, w, 7));
    EXPECT_FALSE(WinStopTimer(hab, w, 7));

    ASSERT_EQ(WinStartTimer(hab, NULLHANDLE, 3, 10), 3u);
    ExpectTimerNext(hab, NULLHANDLE, 3);
    WinStopTimer(hab, NULLHANDLE, 3);

    WinStartTimer(hab, w, 8, 10);
    WinDestroyWindow(w);
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    QMSG m{};
    while (WinPeekMsg(hab, &m, NULLHANDLE, 0, 0, PM_REMOVE)) EXPECT_NE(m.msg, ULONG(WM_TIMER));
}

TEST_F(Timers, WakeAThreadThatServesNoDisplay) {
    std::thread other([] {
        HAB h = WinInitialize(0);
        HMQ q = WinCreateMsgQueue(h, 0);
        WinRegisterClass(h, "TimerObject", WinDefWindowProc, 0, 0);
        HWND obj = WinCreateWindow(HWND_OBJECT, "TimerObject", "", 0, 0, 0, 0, 0, 0, HWND_TOP, 0, nullptr, nullptr);
        WinStartTimer(h, obj, 1, 10);
        ExpectTimerNext(h, obj, 1);
        WinDestroyWindow(obj);
        WinDestroyMsgQueue(q);
        WinTerminate(h);
    });
    other.join();
}

TEST_F(Timers, BelongToTheWindowsThread) {
    std::atomic<HWND> w{Make(HWND_DESKTOP, 0, 0, 10, 10, 0)};
    std::thread other([&] {
        HAB h = WinInitialize(0);
        HMQ q = WinCreateMsgQueue(h, 0);
        EXPECT_EQ(WinStartTimer(h, w, 1, 10), 0u);
        EXPECT_EQ(ERRORIDERROR(WinGetLastError(h)), PMERR_CALL_FROM_WRONG_THREAD);
        WinDestroyMsgQueue(q);
        WinTerminate(h);
    });
    other.join();
    EXPECT_EQ(WinStartTimer(hab, w, 0, 10), 0u);  // id 0 names no timer
}

}  // namespace
