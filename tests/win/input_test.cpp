/*
 * Feeds made-up keyboard, mouse and close events into the display and checks the window messages
 * that come out. Inject hands over an event, Pump runs this thread's message loop, and the
 * recording window procedure logs what arrives for the checks to read. The last test runs the loop
 * on a second thread instead and relies on WaitIdle, not Pump, to know when the log may be read.
 */
#include <thread>

#include "win_fixture.h"

using namespace wintest;
using Event = pm::display::Event;

namespace {

class Input : public WinTest {};

// Callers put modifier flags alone into kc; the message's other flags have to come from the
// remaining fields, which the key test checks.
Event Key(USHORT vk, USHORT ch, UCHAR scan, bool down, bool repeat = false, USHORT kc = 0) {
    Event e;
    e.kind = Event::Kind::Key;
    e.vk = vk;
    e.ch = ch;
    e.scan = scan;
    e.down = down;
    e.repeat = repeat;
    e.kc = kc;
    return e;
}

// x and y are screen pels counted from the bottom left; the window system turns them into window
// coordinates.
Event Mouse(Event::Kind kind, int button, bool down, LONG x, LONG y, USHORT kc = 0) {
    Event e;
    e.kind = kind;
    e.button = button;
    e.down = down;
    e.x = x;
    e.y = y;
    e.kc = kc;
    return e;
}

TEST_F(Input, KeysBecomeCharMessagesForTheFocusWindow) {
    HWND w = Make(HWND_DESKTOP, 0, 0, 50, 50, 0);
    WinSetFocus(HWND_DESKTOP, w);
    // Expected flags follow from the fields: a nonzero vk gives KC_VIRTUALKEY, a nonzero ch
    // KC_CHAR, down false KC_KEYUP and repeat KC_PREVDOWN. Space has both vk and ch, so it gets
    // both flags; the 'a' has no vk and gets no KC_VIRTUALKEY.
    struct Case {
        Event e;
        USHORT flags;
    } cases[] = {
        {Key(VK_LEFT, 0, 0x4B, true, false, KC_SHIFT), KC_VIRTUALKEY | KC_SCANCODE | KC_SHIFT},
        {Key(VK_LEFT, 0, 0x4B, true, true), KC_VIRTUALKEY | KC_SCANCODE | KC_PREVDOWN},
        {Key(VK_LEFT, 0, 0x4B, false), KC_VIRTUALKEY | KC_SCANCODE | KC_KEYUP},
        {Key(0, 'a', 0x1E, true, false, KC_CTRL | KC_ALT), KC_CHAR | KC_SCANCODE | KC_CTRL | KC_ALT},
        {Key(VK_SPACE, ' ', 0x39, true), KC_VIRTUALKEY | KC_CHAR | KC_SCANCODE},
    };
    for (const Case& c : cases) {
        ClearLog();
        display->Inject(c.e);
        Pump();
        auto chars = LogOf(WM_CHAR);
        ASSERT_EQ(chars.size(), 1u);
        EXPECT_EQ(chars[0].hwnd, w);
        EXPECT_EQ(SHORT1FROMMP(chars[0].mp1), c.flags) << std::hex << c.e.vk << " " << c.e.ch;
        EXPECT_EQ(CHAR3FROMMP(chars[0].mp1), 1);  // repeat count
        EXPECT_EQ(CHAR4FROMMP(chars[0].mp1), c.e.scan);
        EXPECT_EQ(SHORT1FROMMP(chars[0].mp2), c.e.ch);
        EXPECT_EQ(SHORT2FROMMP(chars[0].mp2), c.e.vk);
    }
    WinDestroyWindow(w);
}

TEST_F(Input, ClicksGoToTheWindowUnderThePointerInItsOwnCoordinates) {
    HWND top = Make(HWND_DESKTOP, 50, 40, 100, 80, 0);
    HWND child = Make(top, 10, 10, 20, 20, 0);
    Pump();
    for (int button : {1, 2, 3}) {
        ClearLog();
        // The messages of neighbouring buttons lie three apart: button 2 gives step 3, so its
        // press is WM_BUTTON1DOWN + 3. The same step holds for release and click.
        const ULONG step = ULONG(button - 1) * 3;
        display->Inject(Mouse(Event::Kind::Button, button, true, 65, 55, KC_SHIFT));
        display->Inject(Mouse(Event::Kind::Button, button, false, 65, 55, KC_SHIFT));
        Pump();
        std::vector<ULONG> msgs;
        for (const Seen& s : Log())
            if (s.msg >= WM_BUTTON1DOWN && s.msg != WM_PAINT) {
                msgs.push_back(s.msg);
                EXPECT_EQ(s.hwnd, child);
                // The child's corner is at 50 + 10, 40 + 10 on the screen, so a pointer at 65, 55
                // is 5, 5 inside it.
                EXPECT_EQ(SHORT1FROMMP(s.mp1), 5);  // x
                EXPECT_EQ(SHORT2FROMMP(s.mp1), 5);  // y, counted from the bottom
                EXPECT_EQ(SHORT2FROMMP(s.mp2), KC_SHIFT);
            }
        std::vector<ULONG> expected{WM_BUTTON1DOWN + step, WM_BUTTON1UP + step, WM_BUTTON1CLICK + step};
        EXPECT_EQ(msgs, expected) << "button " << button;
    }
    EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), top);  // the press activated it
    // Press, move, release: no click; the release goes where the pointer is.
    ClearLog();
    display->Inject(Mouse(Event::Kind::Button, 1, true, 65, 55));
    display->Inject(Mouse(Event::Kind::Motion, 0, false, 100, 90));
    display->Inject(Mouse(Event::Kind::Button, 1, false, 100, 90));
    Pump();
    EXPECT_TRUE(LogOf(WM_BUTTON1CLICK).empty());
    ASSERT_EQ(LogOf(WM_BUTTON1UP).size(), 1u);
    EXPECT_EQ(LogOf(WM_BUTTON1UP)[0].hwnd, top);
    // The child ends at 80, 70 on the screen, so 100, 90 lies on the parent alone and becomes 100
    // - 50 = 50 there.
    EXPECT_EQ(SHORT1FROMMP(LogOf(WM_BUTTON1UP)[0].mp1), 50);
    EXPECT_EQ(LogOf(WM_MOUSEMOVE).size(), 1u);
    WinDestroyWindow(top);
}

// A hand is not still: a release a few pels from the press is a click, one
// beyond the system's double-click tolerance is not.
TEST_F(Input, ClickToleratesJitterWithinTheDoubleClickDistance) {
    HWND top = Make(HWND_DESKTOP, 50, 40, 100, 80, 0);
    Pump();
    const LONG tolerance = WinQuerySysValue(HWND_DESKTOP, SV_CXDBLCLK);
    // The limit is inclusive and holds for each axis by itself: a diagonal move of the full
    // tolerance both ways still clicks, one pel more on a single axis does not. The width value
    // serves for the vertical cases too.
    struct Case {
        LONG dx, dy;
        bool click;
    } cases[] = {{2, 0, true},          {-2, 2, true},          {0, -2, true},
                 {tolerance, tolerance, true}, {tolerance + 1, 0, false}, {0, -tolerance - 1, false}};
    for (const Case& c : cases) {
        ClearLog();
        display->Inject(Mouse(Event::Kind::Button, 1, true, 90, 70));
        display->Inject(Mouse(Event::Kind::Motion, 0, false, 90 + c.dx, 70 + c.dy));
        display->Inject(Mouse(Event::Kind::Button, 1, false, 90 + c.dx, 70 + c.dy));
        Pump();
        EXPECT_EQ(LogOf(WM_BUTTON1CLICK).size(), c.click ? 1u : 0u) << c.dx << ", " << c.dy;
    }
    // Out and back again within the tolerance is a drag, not a click.
    ClearLog();
    display->Inject(Mouse(Event::Kind::Button, 1, true, 90, 70));
    display->Inject(Mouse(Event::Kind::Motion, 0, false, 90 + tolerance + 5, 70));
    // The release is one pel from the press, so comparing the two end points would call it a
    // click; the excursion has to be remembered.
    display->Inject(Mouse(Event::Kind::Motion, 0, false, 91, 70));
    display->Inject(Mouse(Event::Kind::Button, 1, false, 91, 70));
    Pump();
    EXPECT_TRUE(LogOf(WM_BUTTON1CLICK).empty());
    WinDestroyWindow(top);
}

TEST_F(Input, HostCloseEndsInCloseAndQuit) {
    ULONG flags = FCF_TITLEBAR | FCF_SYSMENU | FCF_BORDER | FCF_TASKLIST;
    HWND client = 0;
    HWND frame = WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &flags, kRecorder, "T", 0, 0, 0, &client);
    WinSetWindowPos(frame, 0, 0, 0, 100, 100, SWP_SIZE | SWP_ACTIVATE);
    Pump();
    ClearLog();
    Event close;
    close.kind = Event::Kind::Close;
    display->Inject(close);
    // The close reaches the client, whose default handling posts WM_QUIT; Pump returns false once
    // it meets that.
    EXPECT_FALSE(Pump());
    ASSERT_EQ(LogOf(WM_CLOSE).size(), 1u);
    EXPECT_EQ(LogOf(WM_CLOSE)[0].hwnd, client);
    WinDestroyWindow(frame);
}

// A program on its own thread: the display waits only when that thread has
// nothing left, and a post from here wakes it.
TEST_F(Input, LoopThreadGoesIdleAndWakesForPostsAndInput) {
    std::atomic<HWND> window{0};
    std::thread program([&] {
        HAB h = WinInitialize(0);
        HMQ q = WinCreateMsgQueue(h, 0);
        WinRegisterClass(h, "Threaded", Recorder, 0, 4);
        HWND w = WinCreateWindow(HWND_DESKTOP, "Threaded", "", WS_VISIBLE, 0, 0, 60, 60, 0, HWND_TOP, 0, nullptr,
                                 nullptr);
        WinSetWindowULong(w, 0, 0xFFFF00);
        window = w;
        QMSG m;
        while (WinGetMsg(h, &m, 0, 0, 0)) WinDispatchMsg(h, &m);
        WinDestroyWindow(w);
        WinDestroyMsgQueue(q);
        WinTerminate(h);
    });
    while (!window) std::this_thread::yield();
    // Once idle, the other thread has painted and blocks in WinGetMsg, so the screen and the
    // shared log can be read without racing it.
    ASSERT_TRUE(display->WaitIdle());
    EXPECT_EQ(ScreenAt(59, 59), 0xFFFF00u);
    ClearLog();
    WinPostMsg(window, WM_USER + 3, nullptr, nullptr);
    ASSERT_TRUE(display->WaitIdle());
    EXPECT_EQ(LogOf(WM_USER + 3).size(), 1u);
    display->Inject(Mouse(Event::Kind::Button, 1, true, 5, 5));
    display->Inject(Mouse(Event::Kind::Button, 1, false, 5, 5));
    ASSERT_TRUE(display->WaitIdle());
    EXPECT_EQ(LogOf(WM_BUTTON1CLICK).size(), 1u);
    // The default answer to WM_CLOSE ends the program's loop; without it join would wait forever.
    WinPostMsg(window, WM_CLOSE, nullptr, nullptr);
    program.join();
}

}  // namespace
