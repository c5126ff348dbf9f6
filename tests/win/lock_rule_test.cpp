// The window system's one lock: taking it twice on one thread, which would
// deadlock a plain mutex (and made a wait hang with the old recursive one),
// stops with an assertion in debug builds; the display never waits under it.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "base/wait_rule.h"
#include "display/headless/headless.h"
#include "display/host_wait.h"
#include "hang_guard.h"
#include "pm.h"
#include "win/system.h"

namespace {

// A display that counts its calls that may wait on a real host, and those
// of them made with the window system's lock held.
class Watched final : public pm::display::Display {
public:
    explicit Watched(std::unique_ptr<pm::display::HeadlessDisplay> inner) : inner_(std::move(inner)) {}
    pm::display::HeadlessDisplay& Inner() { return *inner_; }
    std::atomic<int> waits{0}, underLock{0};

    LONG Width() const override { return inner_->Width(); }
    LONG Height() const override { return inner_->Height(); }
    pm::PixelFormat Format() const override { return inner_->Format(); }
    pm::PelView BeginFrame(std::vector<RECTL>& damage) override {
        Note();
        return inner_->BeginFrame(damage);
    }
    void Present(std::span<const RECTL> damage) override {
        Note();
        inner_->Present(damage);
    }
    bool WaitEvent(pm::display::Event& event, int timeoutMs) override {
        Note();
        return inner_->WaitEvent(event, timeoutMs);
    }
    void Wake() override { inner_->Wake(); }
    void SetTitle(std::string_view title) override { inner_->SetTitle(title); }
    void Minimize() override { inner_->Minimize(); }
    void Restore() override { inner_->Restore(); }
    void Unserved() override { inner_->Unserved(); }

private:
    void Note() {
        ++waits;
        if (pm::WindowLockHeld()) ++underLock;
    }
    std::unique_ptr<pm::display::HeadlessDisplay> inner_;
};

// A program that shows a window, repaints it and ends, while another thread
// damages the screen too: no frame is begun or presented, and no input
// waited for, under the lock.
TEST(LockRule, TheDisplayNeverWaitsUnderTheLock) {
    auto owned = std::make_unique<Watched>(pm::display::MakeHeadless(64, 48, pm::PixelFormat::Xrgb8888));
    Watched* display = owned.get();
    pm::display::Install(std::move(owned));
    HangGuard guard("a program on a watched display");
    std::atomic<HWND> shown{NULLHANDLE};
    std::thread program([&] {
        HAB hab = WinInitialize(0);
        HMQ hmq = WinCreateMsgQueue(hab, 0);
        HWND w = WinCreateWindow(HWND_DESKTOP, WC_STATIC, "", WS_VISIBLE, 0, 0, 32, 24, 0, HWND_TOP, 0, nullptr,
                                 nullptr);
        shown = w;
        QMSG m;
        while (WinGetMsg(hab, &m, NULLHANDLE, 0, 0)) WinDispatchMsg(hab, &m);
        WinDestroyWindow(w);
        WinDestroyMsgQueue(hmq);
        WinTerminate(hab);
    });
    ASSERT_TRUE(display->Inner().WaitIdle());
    HAB other = WinInitialize(0);
    for (int i = 0; i < 20; ++i) WinInvalidateRect(shown, nullptr, FALSE);
    ASSERT_TRUE(display->Inner().WaitIdle());
    WinPostMsg(shown, WM_QUIT, nullptr, nullptr);
    program.join();
    WinTerminate(other);
    guard.Done();
    EXPECT_GT(display->waits.load(), 2);
    EXPECT_EQ(display->underLock.load(), 0) << "of " << display->waits.load() << " display calls";
    pm::display::Install(nullptr);
}

#ifndef NDEBUG  // the check is an assertion: the asan preset runs this
TEST(LockRuleDeathTest, TakenTwiceOrWaitedUnderStopsInDebugBuilds) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    HAB hab = WinInitialize(0);
    ASSERT_NE(hab, 0u);
    EXPECT_DEATH(
        {
            pm::win::Held lock;
            pm::win::Held again;
        },
        "taken twice");
    // A call into the system with the lock held (what a procedure run under
    // it would do) is caught the same way.
    EXPECT_DEATH(
        {
            pm::win::Held lock;
            WinQueryFocus(HWND_DESKTOP);
        },
        "taken twice");
    // And so is the display's wait for input under it.
    EXPECT_DEATH(
        {
            pm::display::HostWait wait;
            pm::win::Held lock;
            wait.Wait({}, 0);
        },
        "the display waits while the window system's lock is held");
    WinTerminate(hab);
}
#endif

TEST(LockRule, LetGoAndTakenAgainIsFine) {
    HAB hab = WinInitialize(0);
    {
        pm::win::Held lock;
        ASSERT_TRUE(lock);
        lock.Unlock();
        EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), 0u);  // takes and drops it itself
        lock.Relock();
    }
    EXPECT_TRUE(WinTerminate(hab));
    pm::win::Held none;
    EXPECT_FALSE(none) << "the system ends with its last anchor block";
}

}  // namespace
