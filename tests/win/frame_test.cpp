/*
 * Tests the standard frame window around a client class that records its messages. MakeMain builds
 * the frame with the registered menu resource, and Client notes, while WM_CREATE runs, how far the
 * frame and the caller's handle have got. The client stores 0xFF0000, so later checks of screen
 * pels can tell client area from border. Posted messages and painting need a Pump before their
 * results are checked, while sent messages take effect at once.
 */
#include "pmres.h"
#include "win_fixture.h"

using namespace wintest;

namespace {

constexpr HMODULE kModule = 0x7A11;
constexpr ULONG kMainFlags = FCF_TITLEBAR | FCF_SYSMENU | FCF_MENU | FCF_MINBUTTON | FCF_BORDER | FCF_TASKLIST;

const pm::res::MenuItem kItems[] = {{1000, "~Exit", MIS_TEXT, 0, {}}};
const pm::res::MenuTemplate kMenus[] = {{100, kItems}};
const pm::res::ModuleResources kResources{kMenus, {}, {}};

HWND clientSeenInCreate = 1;
HWND* clientOut = nullptr;
bool framePartsInCreate = false;

MRESULT Client(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg == WM_CREATE) {
        clientSeenInCreate = *clientOut;
        HWND frame = WinQueryWindow(hwnd, QW_PARENT);
        // The frame's own controls must exist before the client does, so that client code can find
        // them in WM_CREATE.
        framePartsInCreate = WinWindowFromID(frame, FID_TITLEBAR) && WinWindowFromID(frame, FID_MENU);
        // Window word 0 holds the colour the screen checks look for; the 4 extra bytes asked for
        // when the class is registered make room for it.
        WinSetWindowULong(hwnd, 0, 0xFF0000);
    }
    return Recorder(hwnd, msg, mp1, mp2);
}

class Frame : public WinTest {
protected:
    void SetUp() override {
        WinTest::SetUp();
        pm::res::RegisterModule(kModule, &kResources);
        ASSERT_TRUE(WinRegisterClass(hab, "FrameClient", Client, CS_SIZEREDRAW, 4));
    }
    HWND MakeMain(HWND* client) {
        ULONG flags = kMainFlags;
        // Set before the call, because WM_CREATE reads through it while WinCreateStdWindow is
        // still running.
        clientOut = client;
        *client = 0;
        return WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &flags, "FrameClient", "KALDOVIR", 0, kModule, 100,
                                  client);
    }
};

TEST_F(Frame, ClientIsCreatedInsideTheCallAndItsHandleWrittenOnlyOnReturn) {
    HWND client = 0;
    // 1 cannot be mistaken for the expected 0, so a match proves that WM_CREATE ran during the
    // call.
    clientSeenInCreate = 1;
    HWND frame = MakeMain(&client);
    ASSERT_NE(frame, 0u);
    EXPECT_EQ(clientSeenInCreate, 0u);
    EXPECT_TRUE(framePartsInCreate);
    EXPECT_NE(client, 0u);
    EXPECT_EQ(WinWindowFromID(frame, FID_CLIENT), client);
    EXPECT_EQ(WinQueryWindow(client, QW_PARENT), frame);
    for (ULONG id : {FID_SYSMENU, FID_TITLEBAR, FID_MINMAX, FID_MENU})
        EXPECT_NE(WinWindowFromID(frame, id), 0u) << std::hex << id;
    EXPECT_EQ(display->Title(), "KALDOVIR");
    WinDestroyWindow(frame);
}

// The start-up placement: a client rectangle one pel larger than the screen
// turned into a frame rectangle, the frame put at (-1, -1) with the
// rectangle's right and top as its size.
TEST_F(Frame, PlacementPutsTheClientExactlyOverTheScreen) {
    const SIZEL sizes[] = {{320, 200}, {640, 480}, {1, 1}, {1023, 767}};
    for (SIZEL s : sizes) {
        // A new headless display for each size replaces the previous one, so the system values
        // read next follow s.
        display = pm::display::InstallHeadless(s.cx, s.cy, pm::PixelFormat::Xrgb8888);
        const LONG cx = WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN), cy = WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN);
        ASSERT_EQ(cx, s.cx);
        ASSERT_EQ(cy, s.cy);
        HWND client = 0;
        HWND frame = MakeMain(&client);
        // On a 320 x 200 screen the rectangle runs from 0 to 321. A border of one pel moves the
        // left edge to -1 and the right edge to 322. A frame 322 wide placed at x = -1 ends at
        // 321, which leaves 0 to 320 inside the border for the client.
        RECTL r{0, 0, cx + 1, cy + 1};
        ASSERT_TRUE(WinCalcFrameRect(frame, &r, FALSE));
        EXPECT_EQ(r.xLeft, -1);
        EXPECT_EQ(r.yBottom, -1);
        ASSERT_TRUE(WinSetWindowPos(frame, HWND_BOTTOM, -1, -1, r.xRight, r.yTop, SWP_SIZE | SWP_MOVE | SWP_ACTIVATE));
        Pump();
        POINTL corner{0, 0};
        WinMapWindowPoints(client, HWND_DESKTOP, &corner, 1);
        EXPECT_EQ(corner.x, 0);
        EXPECT_EQ(corner.y, 0);
        RECTL c;
        WinQueryWindowRect(client, &c);
        EXPECT_EQ(c.xRight, cx) << cx << "x" << cy;
        EXPECT_EQ(c.yTop, cy) << cx << "x" << cy;
        // Every screen pel shows the client; the frame's parts lie outside.
        EXPECT_EQ(ScreenAt(0, 0), 0xFF0000u);
        EXPECT_EQ(ScreenAt(cx - 1, cy - 1), 0xFF0000u);
        EXPECT_EQ(ScreenAt(cx - 1, 0), 0xFF0000u);
        EXPECT_EQ(ScreenAt(0, cy - 1), 0xFF0000u);
        EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), frame);
        EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), client);
        // The client rectangle back from the frame's.
        RECTL f{-1, -1, r.xRight - 1, r.yTop - 1};
        WinCalcFrameRect(frame, &f, TRUE);
        EXPECT_EQ(f.xLeft, 0);
        EXPECT_EQ(f.yTop, cy);
        WinDestroyWindow(frame);
    }
}

// Minimised, the program's frame comes back with any key or click, which it
// swallows: a host without a task bar offers no other way back.
TEST_F(Frame, MinimisedProgramRestoresOnAnyKeyOrClick) {
    using Event = pm::display::Event;
    HWND client = 0;
    HWND frame = MakeMain(&client);
    WinSetWindowPos(frame, 0, 0, 0, kWidth, kHeight, SWP_SIZE | SWP_MOVE | SWP_ACTIVATE);
    Pump();
    for (Event::Kind kind : {Event::Kind::Key, Event::Kind::Button}) {
        // With SWP_MINIMIZE alone the zero position and size are not applied.
        WinSetWindowPos(frame, 0, 0, 0, 0, 0, SWP_MINIMIZE);
        Pump();
        ASSERT_TRUE(display->Minimized());
        ClearLog();
        // Key and button fields are all filled in, so the same event serves both kinds.
        Event e;
        e.kind = kind;
        e.down = true;
        e.vk = VK_SPACE;
        e.ch = ' ';
        e.button = 1;
        e.x = e.y = 20;
        display->Inject(e);
        Pump();
        EXPECT_FALSE(display->Minimized());
        SWP swp{};
        WinQueryWindowPos(frame, &swp);
        EXPECT_FALSE(swp.fl & SWP_MINIMIZE);
        // The client must see neither the key nor the click, or input meant to bring the window
        // back would also act on the program.
        EXPECT_TRUE(LogOf(WM_CHAR).empty() && LogOf(WM_BUTTON1DOWN).empty()) << "the restoring input is taken";
    }
    WinDestroyWindow(frame);
}

TEST_F(Frame, SystemCommandsAndCommandsReachTheClient) {
    HWND client = 0;
    HWND frame = MakeMain(&client);
    WinSetWindowPos(frame, 0, 10, 10, 200, 150, SWP_SIZE | SWP_MOVE | SWP_ACTIVATE);
    Pump();
    ClearLog();
    // Sent, not posted, so the client has received it on return and no Pump is needed.
    WinSendMsg(frame, WM_COMMAND, MPFROMSHORT(1000), MPFROM2SHORT(CMDSRC_MENU, FALSE));
    ASSERT_EQ(LogOf(WM_COMMAND).size(), 1u);
    EXPECT_EQ(LogOf(WM_COMMAND)[0].hwnd, client);

    WinPostMsg(frame, WM_SYSCOMMAND, MPFROMSHORT(SC_MINIMIZE), MPFROM2SHORT(CMDSRC_MENU, FALSE));
    Pump();
    EXPECT_TRUE(display->Minimized());
    WinPostMsg(frame, WM_SYSCOMMAND, MPFROMSHORT(SC_RESTORE), MPFROM2SHORT(CMDSRC_MENU, FALSE));
    Pump();
    EXPECT_FALSE(display->Minimized());

    WinPostMsg(frame, WM_SYSCOMMAND, MPFROMSHORT(SC_CLOSE), MPFROM2SHORT(CMDSRC_MENU, FALSE));
    EXPECT_FALSE(Pump());  // WM_CLOSE to the client, whose default posts WM_QUIT
    ASSERT_EQ(LogOf(WM_CLOSE).size(), 1u);
    EXPECT_EQ(LogOf(WM_CLOSE)[0].hwnd, client);
    WinDestroyWindow(frame);
}

TEST_F(Frame, ThinBorderIsOneDarkPel) {
    HWND client = 0;
    HWND frame = MakeMain(&client);
    WinSetWindowPos(frame, 0, 10, 10, 200, 150, SWP_SIZE | SWP_MOVE);
    Pump();
    // The frame covers columns 10 to 209, so the border lies at 10 and 209, and the client starts
    // at 11 and ends at 208.
    EXPECT_EQ(ScreenAt(10, 10), 0x000000u);
    EXPECT_EQ(ScreenAt(11, 11), 0xFF0000u);
    EXPECT_EQ(ScreenAt(209, 100), 0x000000u);
    EXPECT_EQ(ScreenAt(208, 100), 0xFF0000u);
    WinDestroyWindow(frame);
}

}  // namespace
