#include "display/headless/headless.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include "base/last_error.h"

namespace pm::display {
namespace {

void Fill(Surface& s, uint32_t rgb) {
    for (int32_t y = 0; y < s.Height(); ++y)
        for (int32_t x = 0; x < s.Width(); ++x) {
            uint32_t pel = PelFromRgb(s.Format(), rgb);
            std::memcpy(s.Row(y) + size_t(x) * BytesPerPel(s.Format()), &pel, BytesPerPel(s.Format()));
        }
}

TEST(Headless, SizeAndFormatAsChosenAndOutOfRangeRefused) {
    for (PixelFormat f : {PixelFormat::Xrgb8888, PixelFormat::Rgb565}) {
        auto d = MakeHeadless(640, 1, f);
        ASSERT_TRUE(d);
        EXPECT_EQ(d->Width(), 640);
        EXPECT_EQ(d->Height(), 1);
        EXPECT_EQ(d->Format(), f);
    }
    EXPECT_TRUE(MakeHeadless(32767, 1, PixelFormat::Rgb565));
    struct { LONG w, h; } bad[] = {{0, 10}, {10, 0}, {-1, 10}, {32768, 1}, {1, 32768}};
    for (auto [w, h] : bad) {
        EXPECT_FALSE(MakeHeadless(w, h, PixelFormat::Xrgb8888)) << w << "x" << h;
        EXPECT_EQ(ERRORIDERROR(TakeLastError()), PMERR_PARAMETER_OUT_OF_RANGE);
    }
    EXPECT_FALSE(InstallHeadless(0, 0, PixelFormat::Xrgb8888));
}

TEST(Headless, InstallMakesItCurrent) {
    HeadlessDisplay* d = InstallHeadless(8, 4, PixelFormat::Xrgb8888);
    ASSERT_TRUE(d);
    EXPECT_EQ(Current(), d);
    Install(nullptr);
    EXPECT_EQ(Current(), nullptr);
}

TEST(Headless, ScreenshotShowsOnlyPresentedDamage) {
    for (PixelFormat f : {PixelFormat::Xrgb8888, PixelFormat::Rgb565}) {
        auto d = MakeHeadless(16, 8, f);
        Surface screen(16, 8, f);
        EXPECT_EQ(d->Screenshot().PelAt(3, 3), 0u) << "black before the first Present";

        Fill(screen, 0xFF0000);
        RECTL left{0, 0, 4, 8};
        d->Present(screen, {&left, 1});
        // Drawn after the Present but inside its damage: the reference is live
        // until the next Present; outside the damage nothing may leak through.
        Surface shot = d->Screenshot();
        EXPECT_EQ(RgbFromPel(f, shot.PelAt(3, 7)), 0xFF0000u);
        EXPECT_EQ(shot.PelAt(4, 0), 0u);

        // Damage reaching past the screen is clipped, not a crash.
        Fill(screen, 0x0000FF);
        RECTL wide{-5, 6, 100, 100};
        d->Present(screen, {&wide, 1});
        Surface second = d->Screenshot();
        EXPECT_EQ(RgbFromPel(f, second.PelAt(15, 7)), 0x0000FFu);
        EXPECT_EQ(RgbFromPel(f, second.PelAt(0, 5)), 0xFF0000u);
        EXPECT_EQ(second.PelAt(15, 5), 0u);
        // Screenshots are copies, untouched by later presents.
        EXPECT_EQ(shot.PelAt(15, 7), 0u);
    }
}

TEST(Headless, ManySmallPresentsAllReachTheScreenshot) {
    auto d = MakeHeadless(100, 1, PixelFormat::Xrgb8888);
    Surface screen(100, 1, PixelFormat::Xrgb8888);
    Fill(screen, 0x00FF00);
    for (LONG x = 0; x < 100; ++x) {
        RECTL r{x, 0, x + 1, 1};
        d->Present(screen, {&r, 1});
    }
    Surface shot = d->Screenshot();
    for (int32_t x = 0; x < 100; ++x) ASSERT_EQ(shot.PelAt(x, 0), 0x00FF00u) << x;
}

TEST(Headless, ForeignSurfaceIgnoredAndGoneScreenKept) {
    auto d = MakeHeadless(4, 4, PixelFormat::Xrgb8888);
    RECTL all{0, 0, 4, 4};
    {
        Surface wrongSize(5, 4, PixelFormat::Xrgb8888), wrongFormat(4, 4, PixelFormat::Rgb565);
        Fill(wrongSize, 0xFFFFFF);
        Fill(wrongFormat, 0xFFFFFF);
        d->Present(wrongSize, {&all, 1});
        d->Present(wrongFormat, {&all, 1});
    }
    EXPECT_EQ(d->Screenshot().PelAt(0, 0), 0u);
    {
        Surface screen(4, 4, PixelFormat::Xrgb8888);
        Fill(screen, 0x123456);
        d->Present(screen, {&all, 1});
        d->ScreenGone(screen);
    }
    EXPECT_EQ(d->Screenshot().PelAt(2, 2), 0x123456u);
}

TEST(Headless, InjectedEventsArriveInOrderWithTheirFields) {
    auto d = MakeHeadless(4, 4, PixelFormat::Xrgb8888);
    Event key{.kind = Event::Kind::Key, .down = true, .repeat = true, .vk = VK_ESC, .ch = 0x1B,
              .scan = 1, .kc = KC_SHIFT};
    Event click{.kind = Event::Kind::Button, .down = true, .button = 2, .x = 3, .y = 1};
    d->Inject(key);
    d->Inject(click);
    Event e;
    ASSERT_TRUE(d->WaitEvent(e, 0));
    EXPECT_EQ(e.kind, Event::Kind::Key);
    EXPECT_TRUE(e.repeat);
    EXPECT_EQ(e.vk, VK_ESC);
    EXPECT_EQ(e.ch, 0x1B);
    EXPECT_EQ(e.kc, KC_SHIFT);
    ASSERT_TRUE(d->WaitEvent(e, -1));
    EXPECT_EQ(e.kind, Event::Kind::Button);
    EXPECT_EQ(e.button, 2);
    EXPECT_EQ(e.x, 3);
    EXPECT_EQ(e.y, 1);
    EXPECT_FALSE(d->WaitEvent(e, 0));
    EXPECT_FALSE(d->WaitEvent(e, 5));
}

TEST(Headless, WakeEndsAWaitFromAnotherThreadAndIsNotLost) {
    auto d = MakeHeadless(4, 4, PixelFormat::Xrgb8888);
    Event e;
    d->Wake();  // before anyone waits: the next wait returns at once
    EXPECT_FALSE(d->WaitEvent(e, -1));

    std::thread waker([&] {
        d->WaitIdle(-1);  // the main thread is inside WaitEvent
        d->Wake();
    });
    EXPECT_FALSE(d->WaitEvent(e, -1));
    waker.join();
}

// A platform thread that takes each event and holds it until released.
struct Platform {
    HeadlessDisplay& d;
    std::atomic<int> handled{0};
    std::atomic<bool> hold{false}, stop{false};
    std::thread thread{[this] {
        Event e;
        while (!stop) {
            if (!d.WaitEvent(e, -1)) continue;
            while (hold) std::this_thread::yield();
            ++handled;
        }
    }};
    ~Platform() {
        stop = true;
        hold = false;
        d.Wake();
        thread.join();
    }
};

TEST(Headless, WaitIdleWaitsForTheNextIdleAfterAnInject) {
    auto d = MakeHeadless(4, 4, PixelFormat::Xrgb8888);
    Platform p{*d};
    ASSERT_TRUE(d->WaitIdle());
    EXPECT_TRUE(d->WaitIdle()) << "still idle: nothing happened since";

    p.hold = true;
    d->Inject(Event{.kind = Event::Kind::Motion});
    // The platform is busy with the event: the earlier idle does not count.
    EXPECT_FALSE(d->WaitIdle(50));
    p.hold = false;
    ASSERT_TRUE(d->WaitIdle());
    EXPECT_EQ(p.handled, 1);

    for (int i = 0; i < 3; ++i) d->Inject(Event{.kind = Event::Kind::Motion});
    ASSERT_TRUE(d->WaitIdle());
    EXPECT_EQ(p.handled, 4);
}

TEST(Headless, WaitIdleTimesOutWhenNobodyWaitsForInput) {
    auto d = MakeHeadless(4, 4, PixelFormat::Xrgb8888);
    EXPECT_FALSE(d->WaitIdle(10));
    Event e;
    EXPECT_FALSE(d->WaitEvent(e, 0));
    EXPECT_FALSE(d->WaitIdle(10)) << "a poll is not waiting for input";
}

TEST(Headless, TitleAndMinimizedAsLastSet) {
    auto d = MakeHeadless(4, 4, PixelFormat::Xrgb8888);
    EXPECT_EQ(d->Title(), "");
    EXPECT_FALSE(d->Minimized());
    d->SetTitle("Screen test");
    d->Minimize();
    EXPECT_EQ(d->Title(), "Screen test");
    EXPECT_TRUE(d->Minimized());
    d->Restore();
    EXPECT_FALSE(d->Minimized());
}

}  // namespace
}  // namespace pm::display
