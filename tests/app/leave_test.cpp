// Leaving never waits for the input to stop: Esc ends the program at once
// while the pointer keeps moving.
#include <atomic>
#include <thread>

#include "app_fixture.h"

namespace {

class Leave : public AppScenario {};

TEST_F(Leave, EscEndsTheProgramWhileThePointerKeepsMoving) {
    Start(320, 240);
    PastAbout();
    std::atomic<bool> moving{true}, stop{false};
    std::thread mouse([&] {
        // Five seconds at the most: far longer than leaving may take.
        for (int i = 0; i < 1000 && !stop; ++i) {
            pm::display::Event e;
            e.kind = pm::display::Event::Kind::Motion;
            e.x = 10 + i % 100;
            e.y = 100;
            display_->Inject(e);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        moving = false;
    });
    pm::display::InjectKeystroke(*display_, VK_ESC);
    while (!done_ && moving) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_TRUE(done_) << "the program ended only when the pointer stopped";
    stop = true;
    mouse.join();
    EXPECT_EQ(Finish(), 0);
}

}  // namespace
