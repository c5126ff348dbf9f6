/*
 * Drives the in-memory display through its interface: size limits, frames, screenshots, loss,
 * injected events and idle waits. A frame runs from BeginFrame, which hands out a writable view
 * and may adjust the damage list, through drawing to Present; a screenshot asked for in between
 * waits for Present. Input flows from Inject to WaitEvent, and Wake ends such a wait without an
 * event. WaitIdle links the two sides: it succeeds when a thread is blocked waiting for input, and
 * the threaded tests use it to order their steps.
 */
#include "display/headless/headless.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "base/last_error.h"
#include "thread_state.h"

namespace pm::display {
namespace {

TEST(Headless, SizeAndFormatAsChosenAndOutOfRangeRefused) {
    for (PixelFormat f : {PixelFormat::Xrgb8888, PixelFormat::Rgb565}) {
        auto d = MakeHeadless(640, 1, f);
        ASSERT_TRUE(d);
        EXPECT_EQ(d->Width(), 640);
        EXPECT_EQ(d->Height(), 1);
        EXPECT_EQ(d->Format(), f);
    }
    EXPECT_TRUE(MakeHeadless(32767, 1, PixelFormat::Rgb565));
    // Each pair breaks one side only, so width and height are checked separately: zero, negative
    // (width only), and 32768, one past the 32767 accepted above.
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
    EXPECT_EQ(Current().get(), d);
    // The current display is shared by the whole process, so it is taken out again here; d is a
    // plain pointer and is not used after this.
    Install(nullptr);
    EXPECT_EQ(Current(), nullptr);
}

// The rectangle is half-open with its origin at the lower left, and nothing is clipped, so it must
// lie inside the view. Only the low bpp bytes of the pel are copied, which relies on little-endian
// order. With Rgb565, {15, 7, 16, 8} writes one pel: two bytes at offset 30 of row 7.
void Fill(const PelView& v, RECTL r, uint32_t rgb) {
    const int bpp = BytesPerPel(v.Format());
    const uint32_t pel = PelFromRgb(v.Format(), rgb);
    for (LONG y = r.yBottom; y < r.yTop; ++y)
        for (LONG x = r.xLeft; x < r.xRight; ++x) std::memcpy(v.Row(y) + size_t(x) * bpp, &pel, bpp);
}

TEST(Headless, FramesAreComposedIntoTheScreenItself) {
    for (PixelFormat f : {PixelFormat::Xrgb8888, PixelFormat::Rgb565}) {
        auto d = MakeHeadless(16, 8, f);
        EXPECT_EQ(d->Screenshot().PelAt(3, 3), 0u) << "black before the first frame";

        // The left four columns at full height: (3, 7) is the last pel inside and (4, 0) the first
        // one outside.
        std::vector<RECTL> damage{{0, 0, 4, 8}};
        PelView v = d->BeginFrame(damage);
        ASSERT_TRUE(v.Valid());
        EXPECT_EQ(v.Width(), 16);
        EXPECT_EQ(v.Height(), 8);
        EXPECT_EQ(v.Format(), f);
        // BeginFrame takes the list by reference because a display with several buffers has to add
        // what the returned one missed.
        ASSERT_EQ(damage.size(), 1u) << "one buffer: nothing missed";
        Fill(v, damage[0], 0xFF0000);
        d->Present(damage);
        Surface shot = d->Screenshot();
        EXPECT_EQ(RgbFromPel(f, shot.PelAt(3, 7)), 0xFF0000u);
        EXPECT_EQ(shot.PelAt(4, 0), 0u);

        // The next frame starts from the last one.
        damage = {{15, 7, 16, 8}};
        v = d->BeginFrame(damage);
        Fill(v, damage[0], 0x0000FF);
        d->Present(damage);
        Surface second = d->Screenshot();
        EXPECT_EQ(RgbFromPel(f, second.PelAt(15, 7)), 0x0000FFu);
        // Only the corner pel was drawn in this frame, so red here can only have come from the
        // first one.
        EXPECT_EQ(RgbFromPel(f, second.PelAt(0, 0)), 0xFF0000u);
        EXPECT_EQ(shot.PelAt(15, 7), 0u) << "a screenshot is a copy";
    }
}

TEST(Headless, ScreenshotWaitsForTheFrameInProgress) {
    auto d = MakeHeadless(64, 64, PixelFormat::Xrgb8888);
    std::vector<RECTL> damage{{0, 0, 64, 64}};
    PelView v = d->BeginFrame(damage);
    // Only the lower half is drawn before the reader starts; the upper half follows once the
    // reader is seen asleep.
    Fill(v, {0, 0, 64, 32}, 0xFFFFFF);
    std::atomic<bool> taken = false;
    std::atomic<pid_t> readerId = 0;
    Surface shot;
    std::thread reader([&] {
        // The id is published before the call that should block, so the main thread knows which
        // thread to watch.
        readerId = ThisThreadId();
        shot = d->Screenshot();
        taken = true;
    });
    while (!readerId) std::this_thread::yield();
    EXPECT_TRUE(WaitUntilAsleep(readerId, [&] { return taken.load(); })) << "half a frame would be seen";
    Fill(v, {0, 32, 64, 64}, 0xFFFFFF);
    d->Present(damage);
    reader.join();
    // shot is not atomic: the reader writes it, and it is read here only after join.
    EXPECT_EQ(shot.PelAt(0, 0), 0xFFFFFFu);
    EXPECT_EQ(shot.PelAt(63, 63), 0xFFFFFFu);
}

TEST(Headless, ALostDisplayHasNoFrameAndSaysWhy) {
    auto d = MakeHeadless(4, 4, PixelFormat::Xrgb8888);
    EXPECT_EQ(d->Failure(), "");
    d->Lose("the host went away");
    std::vector<RECTL> damage{{0, 0, 4, 4}};
    EXPECT_FALSE(d->BeginFrame(damage).Valid());
    Event e;
    // Lose also queues an event, so even a poll with timeout 0 finds it.
    ASSERT_TRUE(d->WaitEvent(e, 0));
    EXPECT_EQ(e.kind, Event::Kind::Lost);
    EXPECT_EQ(d->Failure(), "the host went away");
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
    // A timeout of -1 waits without limit, but the click is already queued behind the key.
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
    // This works only if the wait above used up the first Wake. Were it still pending, this call
    // could return at once and leave the waker in WaitIdle(-1) with nobody waiting for input, and
    // join would hang.
    EXPECT_FALSE(d->WaitEvent(e, -1));
    waker.join();
}

// A platform thread that takes each event and holds it until released.
struct Platform {
    HeadlessDisplay& d;
    std::atomic<int> handled{0};
    std::atomic<bool> hold{false}, stop{false};
    // Declared last because members are initialized in order: the thread starts running here and
    // reads d, hold and stop at once.
    std::thread thread{[this] {
        Event e;
        while (!stop) {
            // False means a wake without an event; going round again is what lets the loop see
            // stop.
            if (!d.WaitEvent(e, -1)) continue;
            while (hold) std::this_thread::yield();
            // Counted after the hold ends and before the next wait, so once WaitIdle succeeds the
            // count covers every event injected so far.
            ++handled;
        }
    }};
    ~Platform() {
        // The flags come before Wake: a thread woken earlier could find stop still false and block
        // again, and one still held would never leave its inner loop.
        stop = true;
        hold = false;
        d.Wake();
        thread.join();
    }
};

TEST(Headless, WaitIdleWaitsForTheNextIdleAfterAnInject) {
    auto d = MakeHeadless(4, 4, PixelFormat::Xrgb8888);
    // Declared after d, so it is destroyed first and its thread has ended before the display goes.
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
    // One event from the held round plus these three.
    EXPECT_EQ(p.handled, 4);
}

TEST(Headless, WaitIdleTimesOutWhenNobodyWaitsForInput) {
    auto d = MakeHeadless(4, 4, PixelFormat::Xrgb8888);
    EXPECT_FALSE(d->WaitIdle(10));
    Event e;
    // The poll finds nothing and returns, so no thread is waiting when WaitIdle is asked again.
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
