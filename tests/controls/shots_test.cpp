// The program's own dialogs and main frame as the user sees them, built from
// its resources on a 1024 x 768 headless screen. With KALDOVIR_DOCS_DIR set,
// the pictures are written there (dialog-about.png, dialog-config.png,
// frame.png).
#include <atomic>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>

#include "core/prgdata.h"
#include "display/headless/headless.h"
#include "image/png.h"
#include "pmres.h"
#include "resources/kaldovir.h"
#include "ui/ui.h"
#include <gtest/gtest.h>

namespace {

// Fills just the part that needs painting: WinBeginPaint sets r to that rectangle, and WinEndPaint
// must give back the presentation space it opened. Other messages take the default path.
MRESULT EXPENTRY BlackClientProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg == WM_PAINT) {
        RECTL r;
        HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &r);
        WinFillRect(hps, &r, CLR_BLACK);
        WinEndPaint(hps);
        return 0;
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

// A program thread makes the window and runs its loop; the test thread looks
// at the screen once everything has painted.
// The dialogs are the program's own: their procedures read the record, as
// it stands after start-up on this screen with black and the fine grid.
class Shots : public ::testing::Test {
protected:
    // The display and the record must both be in place before Run starts its thread, as the window
    // code draws on the one and the dialog procedures read the other.
    void SetUp() override {
        display = pm::display::InstallHeadless(1024, 768, pm::PixelFormat::Xrgb8888);
        record = {};
        record.cxScreen = 1024;
        record.cyScreen = 768;
        record.sBitCount = 24;
        record.lPattern = 1;
        pPrgData = &record;
    }
    // WM_QUIT makes WinGetMsg return false, which ends the loop in Run. The join has to come
    // before pPrgData is cleared, since a dialog procedure may still read the record while its
    // window is being destroyed.
    void TearDown() override {
        if (window) WinPostMsg(window, WM_QUIT, MPVOID, MPVOID);
        if (program.joinable()) program.join();
        pPrgData = nullptr;
    }
    // Returns while the program thread is still in its message loop, so the window stays alive for
    // the test to query until TearDown. The local ready is captured by reference, so the thread
    // must not touch it after setting it.
    pm::Surface Run(std::function<HWND(HAB)> make) {
        std::atomic<bool> ready{false};
        program = std::thread([&, make] {
            HAB hab = WinInitialize(0);
            HMQ hmq = WinCreateMsgQueue(hab, 0);
            window = make(hab);
            // Set after window: once the test thread sees ready, the handle is there too, or null
            // if make failed, in which case the loop is skipped.
            ready = true;
            QMSG q;
            while (window && WinGetMsg(hab, &q, NULLHANDLE, 0, 0)) WinDispatchMsg(hab, &q);
            // Done here because a window has to be destroyed by the thread that created it, and
            // before its message queue goes.
            if (window) WinDestroyWindow(window);
            WinDestroyMsgQueue(hmq);
            WinTerminate(hab);
        });
        while (!ready) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        // ASSERT_TRUE cannot be used in a function that returns a value, so the tests check the
        // handle again themselves.
        EXPECT_TRUE(window);
        EXPECT_TRUE(display->WaitIdle());
        return display->Screenshot();
    }
    // Does nothing unless the directory is set. The margin is cut at the screen edges: a window at
    // 192, 234 of 640 x 300 gives the area from 176, 218 to 848, 550.
    void Save(const pm::Surface& shot, const char* name) {
        const char* dir = std::getenv("KALDOVIR_DOCS_DIR");
        if (!dir) return;
        SWP swp{};
        WinQueryWindowPos(window, &swp);
        // The window with a margin of desktop around it.
        RECTL area{std::max<LONG>(0, swp.x - 16), std::max<LONG>(0, swp.y - 16),
                   std::min<LONG>(1024, swp.x + swp.cx + 16), std::min<LONG>(768, swp.y + swp.cy + 16)};
        const pm::Result<void> written = pm::image::WritePng(shot, area, std::string(dir) + "/" + name);
        EXPECT_TRUE(written) << written.Error().message;
    }
    uint32_t Pel(const pm::Surface& s, LONG x, LONG y) { return pm::RgbFromPel(s.Format(), s.PelAt(x, y)); }

    pm::display::HeadlessDisplay* display = nullptr;
    PRGDATA record;
    std::thread program;
    // Written by the program thread and read by the test thread, hence atomic.
    std::atomic<HWND> window{NULLHANDLE};
};

class AboutShots : public Shots, public ::testing::WithParamInterface<pm::PixelFormat> {};

TEST_P(AboutShots, TheSunShowsInBothBitmapControls) {
    // Replaces the display from SetUp with one in the format under test. The member has to follow,
    // or Run would wait for and photograph the old one.
    display = pm::display::InstallHeadless(1024, 768, GetParam());
    pm::Surface shot = Run([](HAB) {
        return WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, AboutProc, NULLHANDLE, IDD_ABOUT, nullptr);
    });
    HWND dlg = window;
    ASSERT_TRUE(dlg);
    SWP frame{}, left{}, right{};
    WinQueryWindowPos(dlg, &frame);
    HWND bitmaps[2] = {};
    int n = 0;
    // Both controls carry the same id, so a lookup by id could not yield the two of them; the
    // children are walked from the top instead. The limit on n keeps the array from overflowing.
    for (HWND c = WinQueryWindow(dlg, QW_TOP); c && n < 2; c = WinQueryWindow(c, QW_NEXT))
        if (WinQueryWindowUShort(c, QWS_ID) == IDBMP_SUN) bitmaps[n++] = c;
    ASSERT_EQ(n, 2);
    WinQueryWindowPos(bitmaps[0], &left);
    WinQueryWindowPos(bitmaps[1], &right);
    // Not the grey face, and the same picture in both.
    LONG lx = frame.x + left.x + left.cx / 2, ly = frame.y + left.y + left.cy / 2;
    // Child positions are relative to the dialog, so its own position is added to reach screen
    // pels.
    LONG rx = frame.x + right.x + right.cx / 2, ry = frame.y + right.y + right.cy / 2;
    EXPECT_NE(Pel(shot, lx, ly), 0xCCCCCCu);
    for (LONG d = -3; d <= 3; ++d) EXPECT_EQ(Pel(shot, lx + d, ly + d), Pel(shot, rx + d, ry + d));
    // Both formats run this test, and a single one may write the file, or the second would replace
    // the first.
    if (GetParam() == pm::PixelFormat::Xrgb8888) Save(shot, "dialog-about.png");
}

INSTANTIATE_TEST_SUITE_P(Formats, AboutShots, ::testing::Values(pm::PixelFormat::Xrgb8888, pm::PixelFormat::Rgb565));

TEST_F(Shots, SettingsDialogHasItsTitleAndFilledFields) {
    pm::Surface shot = Run([](HAB) {
        return WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, ConfigProc, NULLHANDLE, IDD_CONFIG, nullptr);
    });
    HWND dlg = window;
    ASSERT_TRUE(dlg);
    HWND title = WinWindowFromID(dlg, FID_TITLEBAR);
    ASSERT_TRUE(title);
    char text[32] = {};
    WinQueryWindowText(title, sizeof text, text);
    EXPECT_STREQ(text, "Configuration");
    EXPECT_TRUE(WinWindowFromID(dlg, FID_SYSMENU));
    // Expects the size that SetUp put in the record, cxScreen before cyScreen.
    WinQueryDlgItemText(dlg, IDT_RESOLUTION, sizeof text, text);
    EXPECT_STREQ(text, "1024 x 768");
    WinSendDlgItemMsg(dlg, IDS_PATTERN, SPBM_QUERYVALUE, MPFROMP(text), MPFROM2SHORT(sizeof text, SPBQ_DONOTUPDATE));
    EXPECT_STREQ(text, "Crosshatch 1");
    Save(shot, "dialog-config.png");
}

TEST_F(Shots, MainFrameWithTitleBarAndMenu) {
    pm::Surface shot = Run([](HAB hab) {
        WinRegisterClass(hab, "ShotClient", BlackClientProc, CS_SIZEREDRAW, 0);
        ULONG flags = 0xA17;  // title bar, system menu, menu, min button, border, task list
        HWND client = NULLHANDLE;
        HWND frame =
            WinCreateStdWindow(HWND_DESKTOP, 0, &flags, "ShotClient", "", 0, NULLHANDLE, ID_MAINWND, &client);
        WinSetWindowText(WinWindowFromID(frame, FID_TITLEBAR), "KALDOVIR");
        // The frame was created without WS_VISIBLE and appears only with SWP_SHOW here. It is
        // centred: (1024 - 640) / 2 = 192 and (768 - 300) / 2 = 234.
        WinSetWindowPos(frame, HWND_TOP, 192, 234, 640, 300, SWP_MOVE | SWP_SIZE | SWP_SHOW | SWP_ACTIVATE);
        return frame;
    });
    HWND frame = window;
    ASSERT_TRUE(frame);
    HWND menu = WinWindowFromID(frame, FID_MENU);
    ASSERT_TRUE(menu);
    EXPECT_EQ(LONGFROMMR(WinSendMsg(menu, MM_QUERYITEMCOUNT, MPVOID, MPVOID)), 2u);
    Save(shot, "frame.png");
}

}  // namespace
