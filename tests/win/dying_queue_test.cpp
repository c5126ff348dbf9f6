// A thread that sends to a window of another thread waits for the answer; if
// that thread's queue goes away first, the sender is released with 0.
#include <atomic>
#include <thread>

#include "hang_guard.h"
#include "thread_state.h"
#include "win_fixture.h"

using namespace wintest;

namespace {

class DyingQueue : public WinTest {};

TEST_F(DyingQueue, ReleasesItsSendersWithZero) {
    std::atomic<HWND> target{0};
    std::atomic<bool> returned{false};
    const pid_t sender = ThisThreadId();
    std::thread owner([&] {
        HAB h = WinInitialize(0);
        HMQ q = WinCreateMsgQueue(h, 0);
        WinRegisterClass(h, "Busy", WinDefWindowProc, 0, 0);
        target = WinCreateWindow(HWND_OBJECT, "Busy", "", 0, 0, 0, 0, 0, 0, HWND_BOTTOM, 0, nullptr, nullptr);
        // Never reads its queue: the queue goes once the send below waits.
        EXPECT_TRUE(WaitUntilAsleep(sender, [&] { return returned.load(); })) << "the send did not wait";
        WinDestroyMsgQueue(q);
        WinTerminate(h);
    });
    while (!target) std::this_thread::yield();
    HangGuard guard("a send to a queue that went away");
    EXPECT_EQ(WinSendMsg(target, WM_USER, MPFROMLONG(1), nullptr), nullptr);
    returned = true;
    guard.Done();
    owner.join();
}

}  // namespace
