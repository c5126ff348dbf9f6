// Modal runs with real input: a program thread runs the dialog or message
// box while the test thread types and clicks on the headless display.
#include <atomic>
#include <cstdlib>
#include <string>
#include <thread>

#include "controls/fixture.h"
#include "image/png.h"
#include "text/text.h"

namespace controls_test {
namespace {

using pm::display::Event;

// Here the program under test has its own thread with its own anchor block and queue, because a
// modal call blocks its caller. The test thread only injects input, watches the screen and queries
// windows, so results cross between the threads through atomics.
class Modal : public ::testing::Test {
protected:
    void SetUp() override { display = pm::display::InstallHeadless(1024, 768, pm::PixelFormat::Xrgb8888); }
    void TearDown() override {
        // A failed ASSERT leaves the test before its own join, and destroying a std::thread that
        // is still joinable terminates the process.
        if (program.joinable()) program.join();
    }
    // Waits until a visible window is active and everything has settled; returns it.
    HWND AwaitActive(HWND unlike = NULLHANDLE) {
        HWND active = NULLHANDLE;
        // Gives up after about ten seconds (2000 rounds of 5 ms) and then returns whatever was
        // active last, which may be null or the unwanted window, so callers check the handle they
        // get.
        for (int i = 0; i < 2000; ++i) {
            active = WinQueryActiveWindow(HWND_DESKTOP);
            if (active && active != unlike && WinIsWindowVisible(active)) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // Activation comes before the last painting; a test that reads pixels needs both done.
        EXPECT_TRUE(display->WaitIdle());
        return active;
    }
    void Press(USHORT vk, USHORT ch = 0) { pm::display::InjectKeystroke(*display, vk, ch); }
    void ClickAt(LONG x, LONG y) { pm::display::InjectClick(*display, x, y); }
    uint32_t ScreenPel(LONG x, LONG y) {
        pm::Surface shot = display->Screenshot();
        // Converted from the surface's format, so tests can compare with plain 0xRRGGBB values.
        return pm::RgbFromPel(shot.Format(), shot.PelAt(x, y));
    }
    pm::display::HeadlessDisplay* display = nullptr;
    std::thread program;
};

TEST_F(Modal, MessageBoxReturnsOkOnEnter) {
    std::atomic<ULONG> result{0};
    program = std::thread([&] {
        HAB hab = WinInitialize(0);
        HMQ hmq = WinCreateMsgQueue(hab, 0);
        result = WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, "First line\nSecond, longer line", "Notice", 7,
                               MB_OK | MB_MOVEABLE);
        WinDestroyMsgQueue(hmq);
        WinTerminate(hab);
    });
    HWND box = AwaitActive();
    SWP swp{};
    ASSERT_TRUE(WinQueryWindowPos(box, &swp));
    // Half of 1024 is 512 and half of 768 is 384. One pel of slack covers odd sizes: a box 301
    // wide placed at 361 has its middle at 361 + 150 = 511.
    EXPECT_LE(std::abs(swp.x + swp.cx / 2 - 512), 1);  // centred on the screen
    EXPECT_LE(std::abs(swp.y + swp.cy / 2 - 384), 1);
    EXPECT_EQ(ScreenPel(swp.x + swp.cx / 2, swp.y + swp.cy / 2), 0xCCCCCCu);  // the grey face
    // Writes a picture of the box with a margin of 16 pels, only when the variable names a
    // directory; an ordinary run skips this.
    if (const char* dir = std::getenv("KALDOVIR_DOCS_DIR")) {
        RECTL area{swp.x - 16, swp.y - 16, swp.x + swp.cx + 16, swp.y + swp.cy + 16};
        const pm::Result<void> written =
            pm::image::WritePng(display->Screenshot(), area, std::string(dir) + "/dialog-message.png");
        EXPECT_TRUE(written) << written.Error().message;
    }
    Press(VK_NEWLINE, '\r');
    // The thread stores the result before it ends, so after the join the value is final.
    program.join();
    EXPECT_EQ(result.load(), ULONG(MBID_OK));
}

TEST_F(Modal, MessageBoxCannotShowWithoutQueueOrDisplay) {
    std::atomic<ULONG> result{0};
    program = std::thread([&] {
        HAB hab = WinInitialize(0);  // no queue
        result = WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, "x", "y", 0, MB_OK);
        WinTerminate(hab);
    });
    // No input is sent, so this join also checks that the call returns by itself instead of
    // waiting for an answer.
    program.join();
    EXPECT_EQ(result.load(), ULONG(MBID_ERROR));
    pm::display::Install(nullptr);
    EXPECT_EQ(WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, "x", "y", 0, MB_OK), ULONG(MBID_ERROR));
}

// Counted on the program's thread and read on the test's, hence atomic.
std::atomic<int> g_paints{0}, g_clicks{0};

// Paints its update area in one known colour and counts paints and clicks, so a test can tell from
// outside whether the window still repaints and whether input reaches it.
MRESULT EXPENTRY PainterProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
    case WM_PAINT: {
        RECTL r;
        HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &r);
        // Switches the presentation space to RGB colours; without it 0x336699 would be taken as a
        // colour index.
        GpiCreateLogColorTable(hps, 0, LCOLF_RGB, 0, 0, nullptr);
        WinFillRect(hps, &r, 0x336699);
        WinEndPaint(hps);
        ++g_paints;
        return 0;
    }
    case WM_BUTTON1DOWN:
    // One injected click can arrive as both messages and count twice, so the test asks for more
    // than zero and not for exactly one.
    case WM_BUTTON1CLICK:
        ++g_clicks;
        return MRFROMLONG(TRUE);
    default:
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

// The owner and the dialog share one thread, so while WinDlgBox runs, its loop is the only one
// that can dispatch the owner's WM_PAINT. Clicks on the owner must come to nothing until the
// dialog has ended.
TEST_F(Modal, DialogKeepsItsOwnersRepaintsAndBlocksItsInput) {
    std::atomic<HWND> client{0};
    std::atomic<ULONG> result{0};
    program = std::thread([&] {
        HAB hab = WinInitialize(0);
        HMQ hmq = WinCreateMsgQueue(hab, 0);
        // Static, so the pointers given to RegisterModule stay valid after this thread function
        // returns.
        static const pm::res::DialogItem items[] = {
            {WC_BUTTON, 1, "OK", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 4, 4, 40, 14}};
        static const pm::res::DialogTemplate dialogs[] = {
            {5, "Modal", FS_DLGBORDER | WS_VISIBLE, FCF_TITLEBAR, 200, 100, 100, 40, items}};
        static const pm::res::ModuleResources resources{{}, dialogs, {}};
        pm::res::RegisterModule(kTestModule, &resources);
        WinRegisterClass(hab, "Painter", PainterProc, 0, 0);
        ULONG flags = FCF_TITLEBAR | FCF_BORDER;
        HWND hwndClient = NULLHANDLE;
        HWND frame = WinCreateStdWindow(HWND_DESKTOP, 0, &flags, "Painter", "Owner", 0, NULLHANDLE, 0, &hwndClient);
        // The owner covers the whole 1024 by 768 screen, which puts the point (50, 50) on its
        // client, clear of the dialog.
        WinSetWindowPos(frame, HWND_TOP, 0, 0, 1024, 768, SWP_MOVE | SWP_SIZE | SWP_SHOW | SWP_ACTIVATE);
        // Published only once the owner is shown, and before WinDlgBox blocks; the test thread
        // waits for this value to become nonzero.
        client = hwndClient;
        result = WinDlgBox(HWND_DESKTOP, frame, WinDefDlgProc, kTestModule, 5, nullptr);
        // Once the dialog is gone the owner takes clicks again.
        QMSG q;
        while (WinGetMsg(hab, &q, NULLHANDLE, 0, 0)) WinDispatchMsg(hab, &q);
        WinDestroyWindow(frame);
        WinDestroyMsgQueue(hmq);
        WinTerminate(hab);
    });
    while (!client) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    // The owner was activated first, so it is excluded here; otherwise the wait could end before
    // the dialog is up.
    HWND dialog = AwaitActive(WinQueryWindow(client, QW_PARENT));
    EXPECT_NE(dialog, WinQueryWindow(client, QW_PARENT));
    // The owner has painted already, so only a rise above this count shows a repaint under the
    // dialog.
    int before = g_paints;
    WinInvalidateRect(client, nullptr, FALSE);  // the program's image changed behind the dialog
    ASSERT_TRUE(display->WaitIdle());
    EXPECT_GT(g_paints.load(), before);
    EXPECT_EQ(ScreenPel(50, 50), 0x336699u);

    ClickAt(50, 50);  // on the owner, away from the dialog
    ASSERT_TRUE(display->WaitIdle());
    EXPECT_EQ(g_clicks.load(), 0);

    Press(VK_ESC);
    // The dialog must be gone and its owner enabled again before the next click, or that click
    // would be lost as well.
    ASSERT_TRUE(display->WaitIdle());
    ClickAt(50, 50);
    ASSERT_TRUE(display->WaitIdle());
    EXPECT_GT(g_clicks.load(), 0);
    // WinGetMsg returns FALSE for WM_QUIT, which ends the loop the program entered after the
    // dialog.
    WinPostMsg(client, WM_QUIT, MPVOID, MPVOID);
    program.join();
    EXPECT_EQ(result.load(), ULONG(DID_CANCEL));
}


std::atomic<int> g_lastCommand{0}, g_closes{0};

// Notes commands and closes, then passes everything on. WM_CLOSE must reach WinDefWindowProc,
// which posts the WM_QUIT that ends the program's loop.
MRESULT EXPENTRY MenuClientProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg == WM_COMMAND) g_lastCommand = SHORT1FROMMP(mp1);
    if (msg == WM_CLOSE) ++g_closes;
    return PainterProc(hwnd, msg, mp1, mp2);
}

TEST_F(Modal, MenusOfAFrameAnswerTheMouse) {
    static const pm::res::MenuItem items[] = {{1000, "~Exit", MIS_TEXT, 0, {}}, {1001, "~About", MIS_TEXT, 0, {}}};
    static const pm::res::MenuTemplate menus[] = {{100, items}};
    static const pm::res::ModuleResources resources{menus, {}, {}};
    pm::res::RegisterModule(kTestModule, &resources);
    std::atomic<HWND> frame{0};
    program = std::thread([&] {
        HAB hab = WinInitialize(0);
        HMQ hmq = WinCreateMsgQueue(hab, 0);
        WinRegisterClass(hab, "MenuClient", MenuClientProc, 0, 0);
        ULONG flags = FCF_TITLEBAR | FCF_SYSMENU | FCF_MENU | FCF_MINBUTTON | FCF_BORDER;
        HWND client = NULLHANDLE;
        HWND f = WinCreateStdWindow(HWND_DESKTOP, 0, &flags, "MenuClient", "Menus", 0, kTestModule, 100, &client);
        WinSetWindowPos(f, HWND_TOP, 100, 100, 600, 400, SWP_MOVE | SWP_SIZE | SWP_SHOW | SWP_ACTIVATE);
        // Set after the frame is sized and shown, so the test thread never looks up menus of a
        // half-built window.
        frame = f;
        QMSG q;
        while (WinGetMsg(hab, &q, NULLHANDLE, 0, 0)) WinDispatchMsg(hab, &q);
        WinDestroyWindow(f);
        WinDestroyMsgQueue(hmq);
        WinTerminate(hab);
    });
    while (!frame) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ASSERT_TRUE(display->WaitIdle());
    auto screenOf = [&](HWND hwnd, LONG x, LONG y) {
        POINTL p{x, y};
        WinMapWindowPoints(hwnd, HWND_DESKTOP, &p, 1);
        return p;
    };
    HWND menu = WinWindowFromID(frame, FID_MENU), sys = WinWindowFromID(frame, FID_SYSMENU);
    ASSERT_TRUE(menu && sys);
    SWP bar{};
    WinQueryWindowPos(menu, &bar);
    // Items start 2 pels in, and each takes its text width plus 14. If "~Exit" measured 30, About
    // would begin at 2 + 30 + 14 = 46 and the click would land 6 further, at 52.
    POINTL about = screenOf(menu, 2 + pm::text::TextWidth("~Exit") + 14 + 6, bar.cy / 2);
    ClickAt(about.x, about.y);
    ASSERT_TRUE(display->WaitIdle());
    EXPECT_EQ(g_lastCommand.load(), 1001);
    EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), frame.load());

    // The system menu's pull-down: Close is its last item, just above the bottom edge.
    SWP button{};
    WinQueryWindowPos(sys, &button);
    POINTL press = screenOf(sys, button.cx / 2, button.cy / 2);
    ClickAt(press.x, press.y);
    ASSERT_TRUE(display->WaitIdle());
    // Window y grows upwards from the bottom edge, so -1 is the row just under the button, where
    // the pull-down should begin.
    POINTL below = screenOf(sys, 4, -1);
    POINTL probe{below.x, below.y};
    HWND pull = WinWindowFromPoint(HWND_DESKTOP, &probe, FALSE);
    ASSERT_TRUE(pull);
    // Without a pull-down the same point would hit the frame itself, so a non-null handle alone
    // proves nothing.
    ASSERT_NE(pull, frame.load());
    EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), frame.load());  // the pull-down takes no activation
    SWP pullPos{};
    WinQueryWindowPos(pull, &pullPos);
    // The position counts from the pull-down's lower left corner, so 6 pels up is inside the
    // bottom item.
    ClickAt(pullPos.x + 10, pullPos.y + 6);
    program.join();  // WM_CLOSE on the client ends the loop
    EXPECT_EQ(g_closes.load(), 1);
}

}  // namespace
}  // namespace controls_test
