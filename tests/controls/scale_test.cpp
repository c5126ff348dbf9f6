// Dialogs, message boxes and their menus at the output's scale: at scale 2
// each is the scale-1 one pel-doubled, exactly twice the size at twice the
// place, and the pointer finds its controls where they show; windows of
// scale 1 stay 1:1.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>

#include "display/headless/headless.h"
#include "pmres.h"

namespace {

using pm::display::Event;

constexpr HMODULE kModule = 0x7778;
constexpr ULONG kDialog = 11;
constexpr USHORT kOk = 1, kSpin = 2;
const pm::res::DialogItem kItems[] = {
    {WC_BUTTON, kOk, "OK", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 4, 4, 40, 14},
    {WC_SPINBUTTON, kSpin, "", WS_VISIBLE | WS_TABSTOP | WS_GROUP | SPBS_READONLY | SPBS_MASTER, 60, 30, 90, 12},
    {WC_STATIC, 3, "Text at the output's scale", WS_VISIBLE | SS_TEXT | DT_LEFT | DT_VCENTER, 6, 50, 150, 12},
};
const pm::res::DialogTemplate kTemplates[] = {
    {kDialog, "Scaled", WS_VISIBLE | WS_CLIPSIBLINGS | WS_SAVEBITS | FS_DLGBORDER, FCF_TITLEBAR | FCF_SYSMENU, 30, 20,
     170, 70, kItems},
};
const pm::res::ModuleResources kResources{{}, kTemplates, {}};

class Scale : public ::testing::Test {
protected:
    void TearDown() override { Stop(); }

    // A program thread on a headless screen of that scale (640 x 480 pels
    // scaled) runs body (a modal dialog or box); returns the window active
    // once all has settled.
    HWND Run(LONG scale, std::function<void(HAB)> body) {
        Stop();
        display = pm::display::InstallHeadless(640 * scale, 480 * scale, pm::PixelFormat::Xrgb8888, {int(scale), 0});
        EXPECT_NE(display, nullptr);
        pm::res::RegisterModule(kModule, &kResources);
        program = std::thread([body] {
            HAB hab = WinInitialize(0);
            HMQ hmq = WinCreateMsgQueue(hab, 0);
            body(hab);
            WinDestroyMsgQueue(hmq);
            WinTerminate(hab);
        });
        HWND active = NULLHANDLE;
        for (int i = 0; i < 2000 && !(active && WinIsWindowVisible(active)); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            active = WinQueryActiveWindow(HWND_DESKTOP);
        }
        EXPECT_TRUE(display->WaitIdle());
        return active;
    }
    void Stop() {
        if (!program.joinable()) return;
        Event quit;
        quit.kind = Event::Kind::Quit;
        display->Inject(quit);
        program.join();
    }
    // Where a top-level window shows, in screen pels.
    static RECTL Shown(HWND hwnd, LONG scale) {
        SWP swp{};
        WinQueryWindowPos(hwnd, &swp);
        return RECTL{swp.x, swp.y, swp.x + swp.cx * scale, swp.y + swp.cy * scale};
    }
    static uint32_t Pel(const pm::Surface& s, LONG x, LONG y) { return pm::RgbFromPel(s.Format(), s.PelAt(x, y)); }

    // The scale-2 shot shows in place2 the scale-1 shot's place1 pel-doubled
    // (place2 twice its size).
    static void ExpectPelDoubled(const pm::Surface& one, RECTL place1, const pm::Surface& two, RECTL place2) {
        ASSERT_EQ(place2.xRight - place2.xLeft, 2 * (place1.xRight - place1.xLeft));
        ASSERT_EQ(place2.yTop - place2.yBottom, 2 * (place1.yTop - place1.yBottom));
        long differing = 0;
        for (LONG y = place2.yBottom; y < place2.yTop; ++y)
            for (LONG x = place2.xLeft; x < place2.xRight; ++x)
                differing += Pel(two, x, y) !=
                             Pel(one, place1.xLeft + (x - place2.xLeft) / 2, place1.yBottom + (y - place2.yBottom) / 2);
        EXPECT_EQ(differing, 0) << "pels of the scaled window that are not its scale-1 pel";
    }

    void Click(LONG x, LONG y) {
        pm::display::InjectClick(*display, x, y);
        ASSERT_TRUE(display->WaitIdle());
    }

    pm::display::HeadlessDisplay* display = nullptr;
    std::thread program;
};

void RunDialog(HAB) { WinDlgBox(HWND_DESKTOP, HWND_DESKTOP, WinDefDlgProc, kModule, kDialog, nullptr); }

TEST_F(Scale, ADialogAtScaleTwoIsTheScaleOneDialogPelDoubledAtTwiceItsPlace) {
    // As it opens, and after a repaint of part of it: the focus moved on to
    // the spin button, whose arrow steps the value.
    auto repaint = [this] {
        pm::display::InjectKeystroke(*display, VK_TAB);
        pm::display::InjectKeystroke(*display, VK_UP);
        EXPECT_TRUE(display->WaitIdle());
    };
    const RECTL place1 = Shown(Run(1, RunDialog), 1);
    const pm::Surface one = display->Screenshot();
    repaint();
    const pm::Surface oneAfter = display->Screenshot();
    const RECTL place2 = Shown(Run(2, RunDialog), 2);
    EXPECT_EQ(place2.xLeft, 2 * place1.xLeft);
    EXPECT_EQ(place2.yBottom, 2 * place1.yBottom);
    const pm::Surface two = display->Screenshot();
    ExpectPelDoubled(one, place1, two, place2);
    long beyond = 0;  // nothing of it outside that place
    for (LONG y = 0; y < two.Height(); ++y)
        for (LONG x = 0; x < two.Width(); ++x)
            beyond += !(x >= place2.xLeft && x < place2.xRight && y >= place2.yBottom && y < place2.yTop) &&
                      Pel(two, x, y) != Pel(two, 0, 0);
    EXPECT_EQ(beyond, 0);
    repaint();
    ExpectPelDoubled(oneAfter, place1, display->Screenshot(), place2);
}

TEST_F(Scale, ThePointerFindsTheControlsWhereTheyShow) {
    const HWND dialog = Run(2, RunDialog);
    SWP frame{}, ok{};
    WinQueryWindowPos(dialog, &frame);
    WinQueryWindowPos(WinWindowFromID(dialog, kOk), &ok);
    // The spin button is hit where it shows, not where it would lie unscaled.
    SWP spin{};
    const HWND spinner = WinWindowFromID(dialog, kSpin);
    WinQueryWindowPos(spinner, &spin);
    POINTL shows{frame.x + 2 * (spin.x + spin.cx / 2), frame.y + 2 * (spin.y + spin.cy / 2)};
    POINTL unscaled{frame.x + spin.x + spin.cx / 2, frame.y + spin.y + spin.cy / 2};
    const HWND there = WinWindowFromPoint(HWND_DESKTOP, &shows, TRUE);
    EXPECT_TRUE(there == spinner || WinQueryWindow(there, QW_PARENT) == spinner);
    EXPECT_NE(WinWindowFromPoint(HWND_DESKTOP, &unscaled, TRUE), spinner);
    // A pel near a control's corner, through the screen and back.
    POINTL corner{spin.cx - 2, spin.cy - 2};
    WinMapWindowPoints(spinner, HWND_DESKTOP, &corner, 1);
    EXPECT_EQ(corner.x, frame.x + 2 * (spin.x + spin.cx - 2));
    EXPECT_EQ(corner.y, frame.y + 2 * (spin.y + spin.cy - 2));
    POINTL back{corner.x + 1, corner.y + 1};  // the other screen pel of the same own pel
    WinMapWindowPoints(HWND_DESKTOP, spinner, &back, 1);
    EXPECT_EQ(back.x, spin.cx - 2);
    EXPECT_EQ(back.y, spin.cy - 2);
    // OK where it shows: the dialog closes with it.
    Click(frame.x + 2 * (ok.x + ok.cx / 2), frame.y + 2 * (ok.y + ok.cy / 2));
    EXPECT_FALSE(WinIsWindowVisible(dialog));
}

TEST_F(Scale, AMessageBoxIsTheScaleOneBoxPelDoubledCentredAndItsCloseButtonWhereItShows) {
    pm::Surface boxes[2];
    RECTL boxAt[2];
    for (LONG scale : {1, 2}) {
        SCOPED_TRACE(scale);
        std::atomic<ULONG> result{0};
        const HWND box = Run(scale, [&result](HAB) {
            result = WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, "A line", "Box", 0, MB_OKCANCEL | MB_MOVEABLE);
        });
        const size_t i = size_t(scale - 1);
        boxAt[i] = Shown(box, scale);
        boxes[i] = display->Screenshot();
        // Centred on the screen as it shows.
        EXPECT_LE(std::abs((boxAt[i].xLeft + boxAt[i].xRight) / 2 - 320 * scale), scale);
        EXPECT_LE(std::abs((boxAt[i].yBottom + boxAt[i].yTop) / 2 - 240 * scale), scale);
        // The title bar's one button, Close, is hit where it shows: the box ends as with Cancel.
        const HWND sys = WinWindowFromID(box, FID_SYSMENU);
        SWP at{};
        WinQueryWindowPos(sys, &at);
        POINTL button{at.cx / 2, at.cy / 2};
        WinMapWindowPoints(sys, HWND_DESKTOP, &button, 1);
        EXPECT_EQ(button.x, boxAt[i].xLeft + scale * (at.x + at.cx / 2));
        Click(button.x, button.y);
        program.join();
        EXPECT_EQ(result.load(), ULONG(MBID_CANCEL));
    }
    ExpectPelDoubled(boxes[0], boxAt[0], boxes[1], boxAt[1]);
}

// A frame of scale 1 on a scaled output: its client stays 1:1 where it was
// asked for, its title bar and menu bar above it are drawn at the scale and
// answer the pointer there, and so does its system menu's pull-down.
std::atomic<ULONG> g_command{0};

MRESULT EXPENTRY BlackClient(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
    case WM_PAINT: {
        RECTL r;
        HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &r);
        WinFillRect(hps, &r, CLR_BLACK);
        WinEndPaint(hps);
        return 0;
    }
    case WM_COMMAND:
        g_command = SHORT1FROMMP(mp1);
        return 0;
    default:
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

const pm::res::MenuItem kBar[] = {{1000, "~Exit", MIS_TEXT, 0, {}}, {1001, "~About", MIS_TEXT, 0, {}}};
const pm::res::MenuTemplate kMenus[] = {{100, kBar}};
const pm::res::ModuleResources kFrameResources{kMenus, {}, {}};
constexpr HMODULE kFrameModule = 0x7779;
const RECTL kClient{40, 40, 440, 290};  // screen pels, at any scale

void RunFrame(HAB hab) {
    pm::res::RegisterModule(kFrameModule, &kFrameResources);
    WinRegisterClass(hab, "BlackClient", BlackClient, CS_SIZEREDRAW, 0);
    ULONG flags = FCF_TITLEBAR | FCF_SYSMENU | FCF_MENU | FCF_MINBUTTON | FCF_BORDER | FCF_TASKLIST;
    HWND client = NULLHANDLE;
    HWND frame = WinCreateStdWindow(HWND_DESKTOP, 0, &flags, "BlackClient", "Frame", 0, kFrameModule, 100, &client);
    RECTL r = kClient;
    WinCalcFrameRect(frame, &r, FALSE);
    WinSetWindowPos(frame, HWND_TOP, r.xLeft, r.yBottom, r.xRight - r.xLeft, r.yTop - r.yBottom,
                    SWP_MOVE | SWP_SIZE | SWP_SHOW | SWP_ACTIVATE);
    QMSG q;
    while (WinGetMsg(hab, &q, NULLHANDLE, 0, 0)) WinDispatchMsg(hab, &q);
    WinDestroyWindow(frame);
}

// Where a window shows on the screen.
RECTL OnScreen(HWND hwnd) {
    SWP swp{};
    WinQueryWindowPos(hwnd, &swp);
    POINTL corners[2] = {{0, 0}, {swp.cx, swp.cy}};
    WinMapWindowPoints(hwnd, HWND_DESKTOP, corners, 2);
    return RECTL{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
}

TEST_F(Scale, AFramesBarsAreDrawnAtTheScaleAndItsClientStaysOneToOne) {
    pm::Surface shots[2], pulls[2];
    RECTL sys[2], menu[2], pull[2];
    for (LONG scale : {1, 2}) {
        SCOPED_TRACE(scale);
        const size_t i = size_t(scale - 1);
        const HWND frame = Run(scale, RunFrame);
        ASSERT_TRUE(frame);
        const RECTL client = OnScreen(WinWindowFromID(frame, FID_CLIENT));
        EXPECT_EQ((std::vector<LONG>{client.xLeft, client.yBottom, client.xRight, client.yTop}),
                  (std::vector<LONG>{kClient.xLeft, kClient.yBottom, kClient.xRight, kClient.yTop}));
        sys[i] = OnScreen(WinWindowFromID(frame, FID_SYSMENU));
        menu[i] = OnScreen(WinWindowFromID(frame, FID_MENU));
        EXPECT_EQ(menu[i].yBottom, kClient.yTop) << "the menu bar just above the client";
        shots[i] = display->Screenshot();
        const pm::Surface& shot = shots[i];
        EXPECT_EQ(Pel(shot, kClient.xLeft, kClient.yBottom), 0x000000u);
        EXPECT_EQ(Pel(shot, kClient.xRight - 1, kClient.yTop - 1), 0x000000u);
        // The system menu's pull-down, where its button shows.
        Click((sys[i].xLeft + sys[i].xRight) / 2, (sys[i].yBottom + sys[i].yTop) / 2);
        POINTL under{sys[i].xLeft + 2, sys[i].yBottom - 2};
        const HWND pullDown = WinWindowFromPoint(HWND_DESKTOP, &under, FALSE);
        ASSERT_TRUE(pullDown && pullDown != frame) << "no pull-down under the button";
        pull[i] = Shown(pullDown, scale);
        pulls[i] = display->Screenshot();
        Click(kClient.xLeft + 10, kClient.yBottom + 10);  // away: the pull-down closes
        // Exit, the bar's first item, where it shows.
        g_command = 0;
        Click(menu[i].xLeft + 6 * scale, (menu[i].yBottom + menu[i].yTop) / 2);
        EXPECT_EQ(g_command.load(), 1000u);
    }
    ExpectPelDoubled(shots[0], sys[0], shots[1], sys[1]);
    // The bar's left part, where its items lie: at scale 2 half its own width.
    const LONG part = (menu[1].xRight - menu[1].xLeft) / 2 - 4;
    ExpectPelDoubled(shots[0], RECTL{menu[0].xLeft, menu[0].yBottom, menu[0].xLeft + part, menu[0].yTop}, shots[1],
                     RECTL{menu[1].xLeft, menu[1].yBottom, menu[1].xLeft + 2 * part, menu[1].yTop});
    ExpectPelDoubled(pulls[0], pull[0], pulls[1], pull[1]);
}

}  // namespace
