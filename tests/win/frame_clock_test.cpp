// WinRequestFrame: one WM_FRAME for the frame the display shows next, with
// its count, paced by the display's clock, or by the system's own where the
// display has none.
#include <chrono>

#include "hang_guard.h"
#include "win_fixture.h"

using namespace wintest;

namespace {

using Clock = std::chrono::steady_clock;

class FrameClock : public WinTest {
protected:
    // Blocks for the next message, which must be the frame.
    ULONG NextFrame(HWND w) {
        HangGuard guard("WinGetMsg waiting for a frame");
        QMSG m{};
        EXPECT_TRUE(WinGetMsg(hab, &m, NULLHANDLE, 0, 0));
        EXPECT_EQ(m.msg, ULONG(WM_FRAME));
        EXPECT_EQ(m.hwnd, w);
        return LONGFROMMP(m.mp1);
    }
};

TEST_F(FrameClock, OneFrameMessageForEachFrameAskedFor) {
    HWND w = Make(HWND_DESKTOP, 0, 0, 10, 10, 0x00FF00);
    Pump();
    EXPECT_FALSE(display->StepFrame()) << "nothing asked for";
    ASSERT_TRUE(WinRequestFrame(w));
    ASSERT_TRUE(WinRequestFrame(w));  // asking again changes nothing
    Pump();
    ASSERT_TRUE(display->StepFrame()) << "the display was asked once the damage was presented";
    EXPECT_EQ(NextFrame(w), 1u);
    Pump();
    EXPECT_FALSE(display->StepFrame()) << "one frame a request";
    ASSERT_TRUE(WinRequestFrame(w));
    Pump();
    ASSERT_TRUE(display->StepFrame());
    EXPECT_EQ(NextFrame(w), 2u);
    EXPECT_EQ(LogOf(WM_FRAME).size(), 0u) << "none dispatched by Pump";
    EXPECT_FALSE(WinRequestFrame(0x12345678));
}

// The headless display as one without a frame clock.
class NoClock final : public pm::display::Display {
public:
    NoClock() : d_(pm::display::MakeHeadless(64, 48, pm::PixelFormat::Xrgb8888)) {}
    LONG Width() const override { return d_->Width(); }
    LONG Height() const override { return d_->Height(); }
    pm::PixelFormat Format() const override { return d_->Format(); }
    pm::PelView BeginFrame(std::vector<RECTL>& damage) override { return d_->BeginFrame(damage); }
    void Present(std::span<const RECTL> damage) override { d_->Present(damage); }
    bool WaitEvent(pm::display::Event& event, int timeoutMs) override { return d_->WaitEvent(event, timeoutMs); }
    void Wake() override { d_->Wake(); }
    void SetTitle(std::string_view title) override { d_->SetTitle(title); }
    void Minimize() override { d_->Minimize(); }
    void Restore() override { d_->Restore(); }

private:
    std::unique_ptr<pm::display::HeadlessDisplay> d_;
};

TEST_F(FrameClock, PacedByTheSystemWhereTheDisplayHasNoClock) {
    pm::display::Install(std::make_unique<NoClock>());
    HWND w = Make(HWND_DESKTOP, 0, 0, 10, 10, 0x00FF00);
    Pump();
    for (ULONG frame = 1; frame <= 3; ++frame) {
        ASSERT_TRUE(WinRequestFrame(w));
        const auto asked = Clock::now();
        EXPECT_EQ(NextFrame(w), frame);
        EXPECT_GE(Clock::now() - asked, std::chrono::milliseconds(15)) << "a refresh apart";
    }
}

}  // namespace
