// The compositor: a window larger than 16 MiB, whose rows are copied in
// bands by several threads, composed row for row with the desktop around
// it; damage made on another thread shown without waiting for input.
#include <gtest/gtest.h>

#include <thread>

#include "win/compositor.h"
#include "win_fixture.h"

namespace {

TEST(Compose, LargeWindowCopiedInBands) {
    using pm::PixelFormat;
    pm::Surface screen(4200, 1203, PixelFormat::Xrgb8888), window(4096, 1111, PixelFormat::Xrgb8888);
    ASSERT_TRUE(screen.Valid() && window.Valid());
    for (int32_t y = 0; y < window.Height(); ++y) {
        auto* row = reinterpret_cast<uint32_t*>(window.Row(y));
        for (int32_t x = 0; x < window.Width(); ++x) row[x] = uint32_t(y) << 12 | uint32_t(x);
    }
    const pm::win::Layer layers[] = {{&window, 50, 40}};
    const uint32_t desktop = 0x008080;
    pm::win::Composer().Compose(screen.View(), layers, RECTL{0, 0, screen.Width(), screen.Height()}, desktop);

    LONG wrong = 0;
    for (int32_t y = 0; y < screen.Height(); ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(screen.Row(y));
        const bool covered = y >= 40 && y < 40 + window.Height();
        for (int32_t x = 0; x < screen.Width(); ++x) {
            const bool inside = covered && x >= 50 && x < 50 + window.Width();
            const uint32_t want = inside ? uint32_t(y - 40) << 12 | uint32_t(x - 50) : desktop;
            wrong += row[x] != want;
        }
    }
    EXPECT_EQ(wrong, 0);
}

class ComposeAcrossThreads : public wintest::WinTest {};

// A window moved from another thread while the thread that serves the
// display waits for input: the screen shows the move at once, not only
// when some input next wakes that thread.
TEST_F(ComposeAcrossThreads, DamageFromAnotherThreadIsShownWithoutInput) {
    const uint32_t red = 0xFF0000;
    HWND w = Make(HWND_DESKTOP, 10, 10, 40, 30, red);
    uint32_t before = 0, left = 0, arrived = 0;
    std::thread other([&] {
        HAB h = WinInitialize(0);
        EXPECT_TRUE(display->WaitIdle()) << "the window is shown and its thread waits";
        before = ScreenAt(20, 20);
        WinSetWindowPos(w, 0, 200, 150, 0, 0, SWP_MOVE);
        EXPECT_TRUE(display->WaitIdle()) << "shown and waiting again";
        left = ScreenAt(20, 20);
        arrived = ScreenAt(220, 160);
        WinPostMsg(w, WM_QUIT, nullptr, nullptr);
        WinTerminate(h);
    });
    QMSG q;
    while (WinGetMsg(hab, &q, 0, 0, 0)) WinDispatchMsg(hab, &q);
    other.join();
    EXPECT_EQ(before, red);
    EXPECT_EQ(left, pm::win::kDesktopRgb);
    EXPECT_EQ(arrived, red);
}

}  // namespace
