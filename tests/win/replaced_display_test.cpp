// A display installed while the window system waits for input on the one
// before: the wait ends, the old display lives until its user lets go, and
// the windows are composed afresh on the new one.
#include <atomic>
#include <thread>

#include "hang_guard.h"
#include "win_fixture.h"

using namespace wintest;

namespace {

class ReplacedDisplay : public WinTest {};

TEST_F(ReplacedDisplay, TheWaitingProgramComesBackAndShowsItsWindowsOnTheNewOne) {
    std::atomic<HWND> top{NULLHANDLE};
    std::thread program([&] {
        HAB h = WinInitialize(0);
        HMQ q = WinCreateMsgQueue(h, 0);
        WinRegisterClass(h, kRecorder, Recorder, 0, 4);
        HWND w = WinCreateWindow(HWND_DESKTOP, kRecorder, "", 0, 10, 10, 50, 40, 0, HWND_TOP, 0, nullptr, nullptr);
        WinSetWindowULong(w, 0, 0x00FF00);
        WinShowWindow(w, TRUE);
        top = w;
        QMSG m;
        while (WinGetMsg(h, &m, NULLHANDLE, 0, 0)) WinDispatchMsg(h, &m);
        WinDestroyWindow(w);
        WinDestroyMsgQueue(q);
        WinTerminate(h);
    });
    HangGuard guard("the program on a replaced display");
    ASSERT_TRUE(display->WaitIdle());  // the program waits for input on the first display
    pm::display::HeadlessDisplay* next = pm::display::InstallHeadless(100, 80, pm::PixelFormat::Rgb565);
    ASSERT_NE(next, nullptr);
    EXPECT_TRUE(next->WaitIdle(5000)) << "the program still waits on the display that went";
    const pm::Surface shot = next->Screenshot();
    const auto pel = [&](uint32_t rgb) { return pm::PelFromRgb(pm::PixelFormat::Rgb565, rgb); };
    EXPECT_EQ(shot.PelAt(10, 10), pel(0x00FF00));
    EXPECT_EQ(shot.PelAt(59, 49), pel(0x00FF00));
    EXPECT_EQ(shot.PelAt(60, 50), pel(0x008080));  // the desktop
    WinPostMsg(top, WM_QUIT, nullptr, nullptr);
    program.join();
    guard.Done();
}

}  // namespace
