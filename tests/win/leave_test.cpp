// Leaving never waits for the input to stop: a program whose last window
// goes while the pointer keeps moving ends at once.
#include <atomic>
#include <thread>

#include "hang_guard.h"
#include "win_fixture.h"

using namespace wintest;
using Event = pm::display::Event;

namespace {

class Leave : public WinTest {};

TEST_F(Leave, DestroyingTheQueueDoesNotWaitWhileInputKeepsArriving) {
    HWND top = Make(HWND_DESKTOP, 0, 0, 100, 100, 0x00FF00);
    Pump();
    std::atomic<bool> stop{false};
    std::thread mouse([&] {
        for (LONG i = 0; !stop; ++i) {
            Event e;
            e.kind = Event::Kind::Motion;
            e.x = i % 100;
            e.y = 50;
            display->Inject(e);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    });
    HangGuard guard("leaving while the pointer moves", std::chrono::seconds(5));
    WinDestroyWindow(top);
    EXPECT_TRUE(WinDestroyMsgQueue(hmq));
    guard.Done();
    stop = true;
    mouse.join();
    EXPECT_TRUE(display->WaitIdle(1000)) << "no queue reads input: the headless display is idle";
}

}  // namespace
