// Dialogs from templates: layout in dialog units, WM_INITDLG and the first
// focus, the default dialog keys, push buttons and spin buttons.
#include <chrono>
#include <thread>

#include "controls/fixture.h"
#include "text/text.h"
#include "win/dialog/units.h"

namespace controls_test {
namespace {

class Dialog : public Desktop {
protected:
    void SetUp() override {
        Desktop::SetUp();
        int params = 0;
        dlg = Keep(WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, RecordingDlgProc, kTestModule, kFormDialog, &params));
        ASSERT_TRUE(dlg);
        EXPECT_EQ(g_initParams, &params);
        Pump();
    }
    HWND Item(USHORT id) { return WinWindowFromID(dlg, id); }
    // Ends the dialog's run and gives what WinDismissDlg left.
    ULONG Result() { return WinProcessDlg(dlg); }
    std::vector<USHORT> Commands() {
        std::vector<USHORT> ids;
        for (const Recorded& r : Seen(WM_COMMAND)) ids.push_back(SHORT1FROMMP(r.mp1));
        return ids;
    }
    HWND dlg = NULLHANDLE;
};

TEST_F(Dialog, LaysOutInUnitsOfTheFontAndFocusesTheFirstTabStop) {
    const auto& m = pm::text::Metrics();
    auto x = [&](LONG u) { return u * m.avgCharWidth / 4; };
    auto y = [&](LONG u) { return u * m.height / 8; };
    SWP frame{}, spin{};
    ASSERT_TRUE(WinQueryWindowPos(dlg, &frame));
    EXPECT_EQ(frame.x, x(20));
    EXPECT_EQ(frame.y, y(30));
    EXPECT_EQ(frame.cx, x(194));
    // The title bar sits on top of the template's height.
    EXPECT_EQ(frame.cy, y(126) + WinQuerySysValue(HWND_DESKTOP, SV_CYTITLEBAR));
    ASSERT_TRUE(WinQueryWindowPos(Item(kSpinA), &spin));
    EXPECT_EQ(spin.x, x(70));
    EXPECT_EQ(spin.y, y(100));
    EXPECT_EQ(spin.cx, x(100));
    EXPECT_EQ(spin.cy, y(12));

    EXPECT_TRUE(WinIsWindowVisible(Item(kOk)));
    EXPECT_EQ(g_initFocus, Item(kOk));
    EXPECT_EQ(Focus(), Item(kOk));
    ASSERT_TRUE(WinWindowFromID(dlg, FID_TITLEBAR));
    char title[16] = {};
    WinQueryWindowText(WinWindowFromID(dlg, FID_TITLEBAR), sizeof title, title);
    EXPECT_STREQ(title, "Form");
}

TEST_F(Dialog, InitDialogReturningTrueKeepsTheFocusItChose) {
    g_initResult = TRUE;
    HWND other = WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, RecordingDlgProc, kTestModule, kFormDialog, nullptr);
    ASSERT_TRUE(other);
    EXPECT_NE(Focus(), WinWindowFromID(other, kOk));
    WinDestroyWindow(other);
}

TEST_F(Dialog, MissingTemplateFailsCleanly) {
    EXPECT_EQ(WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, RecordingDlgProc, kTestModule, 999, nullptr), NULLHANDLE);
    EXPECT_EQ(ERRORIDERROR(WinGetLastError(hab)), PMERR_RESOURCE_NOT_FOUND);
    EXPECT_EQ(WinDlgBox(HWND_DESKTOP, HWND_DESKTOP, RecordingDlgProc, 0x1234, 1, nullptr), ULONG(DID_ERROR));
    EXPECT_EQ(WinDismissDlg(HWND_DESKTOP, 1), FALSE);
}

TEST_F(Dialog, TabAndBacktabCycleTheTabStopsInTemplateOrder) {
    // OK, Cancel, spin A, spin B, One; Apply has no tab stop, the label takes no focus.
    const USHORT order[] = {kCancel, kSpinA, kSpinB, kRadio1, kOk};
    for (USHORT id : order) {
        Key(VK_TAB);
        EXPECT_EQ(Focus(), Item(id)) << "after Tab, expected " << id;
    }
    Key(VK_BACKTAB);
    EXPECT_EQ(Focus(), Item(kRadio1));
    Key(VK_TAB, 0, KC_SHIFT);
    EXPECT_EQ(Focus(), Item(kSpinB));
}

TEST_F(Dialog, ArrowKeysMoveWithinTheGroup) {
    WinSetFocus(HWND_DESKTOP, Item(kRadio1));
    Key(VK_RIGHT);
    EXPECT_EQ(Focus(), Item(kRadio2));
    Key(VK_DOWN);
    EXPECT_EQ(Focus(), Item(kRadio3));
    Key(VK_RIGHT);  // wraps inside the group, never into the next
    EXPECT_EQ(Focus(), Item(kRadio1));
    Key(VK_LEFT);
    EXPECT_EQ(Focus(), Item(kRadio3));
    // OK's group is OK, Cancel, Apply; Apply is reached by arrows though Tab skips it.
    WinSetFocus(HWND_DESKTOP, Item(kOk));
    Key(VK_LEFT);
    EXPECT_EQ(Focus(), Item(kApply));
}

TEST_F(Dialog, EnterClicksTheFocusedButtonElseTheDefault) {
    WinSetFocus(HWND_DESKTOP, Item(kCancel));
    Key(VK_NEWLINE);
    EXPECT_EQ(Commands(), std::vector<USHORT>{kCancel});
    EXPECT_EQ(Result(), ULONG(kCancel));  // a command left to the default ends the dialog

    g_seen.clear();
    WinShowWindow(dlg, TRUE);
    WinSetFocus(HWND_DESKTOP, Item(kSpinA));
    Key(VK_ENTER);
    EXPECT_EQ(Commands(), std::vector<USHORT>{kOk});  // OK has BS_DEFAULT
    auto cmd = Seen(WM_COMMAND);
    ASSERT_EQ(cmd.size(), 1u);
    EXPECT_EQ(SHORT1FROMMP(cmd[0].mp2), CMDSRC_PUSHBUTTON);
    EXPECT_EQ(Result(), ULONG(kOk));
}

TEST_F(Dialog, SpaceClicksTheFocusedButtonOnRelease) {
    WinSetFocus(HWND_DESKTOP, Item(kApply));
    KeyDown(VK_SPACE, ' ');
    EXPECT_TRUE(Commands().empty());
    EXPECT_TRUE(LONGFROMMR(WinSendMsg(Item(kApply), BM_QUERYHILITE, MPVOID, MPVOID)));
    KeyUp(VK_SPACE, ' ');
    EXPECT_EQ(Commands(), std::vector<USHORT>{kApply});
}

TEST_F(Dialog, MnemonicPressesItsButton) {
    Key(0, 'A');
    EXPECT_EQ(Commands(), std::vector<USHORT>{kApply});
    EXPECT_EQ(Focus(), Item(kApply));
    g_seen.clear();
    Key(0, 'q');  // nobody's
    EXPECT_TRUE(Commands().empty());
}

TEST_F(Dialog, EscapeAndCloseGiveCancel) {
    Key(VK_ESC);
    EXPECT_EQ(Commands(), std::vector<USHORT>{DID_CANCEL});
    EXPECT_EQ(Result(), ULONG(DID_CANCEL));
    WinShowWindow(dlg, TRUE);
    WinSendMsg(dlg, WM_SYSCOMMAND, MPFROMSHORT(SC_CLOSE), MPFROM2SHORT(CMDSRC_MENU, FALSE));
    Pump();
    EXPECT_EQ(Result(), ULONG(DID_CANCEL));
}

// A close (the system menu's, the desktop's) is the cancel command, so it
// passes through the dialog procedure: one that swallows cancel stays open.
TEST_F(Dialog, CloseIsTheCancelCommandThroughTheProcedure) {
    WinSendMsg(dlg, WM_SYSCOMMAND, MPFROMSHORT(SC_CLOSE), MPFROM2SHORT(CMDSRC_MENU, FALSE));
    Pump();
    EXPECT_EQ(Commands(), std::vector<USHORT>{DID_CANCEL});

    auto swallowCancel = [](HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) -> MRESULT {
        if (msg == WM_COMMAND && SHORT1FROMMP(mp1) == DID_CANCEL) return 0;
        return WinDefDlgProc(hwnd, msg, mp1, mp2);
    };
    HWND stays = Keep(WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, swallowCancel, kTestModule, kFormDialog, nullptr));
    ASSERT_TRUE(stays);
    WinPostMsg(stays, WM_CLOSE, MPVOID, MPVOID);
    WinPostMsg(stays, WM_COMMAND, MPFROMSHORT(kOk), MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE));
    // The close did not end it: the run ends with the later OK.
    EXPECT_EQ(WinProcessDlg(stays), ULONG(kOk));
}

// A dialog cannot be minimised from its system menu; a frame can.
TEST_F(Dialog, SystemMenuOffersNoMinimize) {
    auto has = [](HWND frame, USHORT command) {
        HWND sysMenu = WinWindowFromID(frame, FID_SYSMENU);
        return bool(LONGFROMMR(WinSendMsg(sysMenu, MM_ISITEMVALID, MPFROM2SHORT(command, TRUE), MPFROMSHORT(FALSE))));
    };
    EXPECT_TRUE(has(dlg, SC_CLOSE));
    EXPECT_FALSE(has(dlg, SC_MINIMIZE));
    ULONG flags = FCF_TITLEBAR | FCF_SYSMENU | FCF_MINBUTTON | FCF_BORDER;
    HWND frame = Keep(WinCreateStdWindow(HWND_DESKTOP, 0, &flags, nullptr, "Main", 0, 0, 0, nullptr));
    EXPECT_TRUE(has(frame, SC_MINIMIZE));
}

TEST_F(Dialog, PushButtonCommandsOnlyWhenReleasedInside) {
    HWND ok = Item(kOk);
    Click(ok, 5, 5);
    EXPECT_EQ(Commands(), std::vector<USHORT>{kOk});
    g_seen.clear();
    WinSendMsg(ok, WM_BUTTON1DOWN, MPFROM2SHORT(5, 5), 0);
    WinSendMsg(ok, WM_MOUSEMOVE, MPFROM2SHORT(500, 5), 0);
    EXPECT_FALSE(LONGFROMMR(WinSendMsg(ok, BM_QUERYHILITE, MPVOID, MPVOID)));  // dragged off: not pressed
    WinSendMsg(ok, WM_BUTTON1UP, MPFROM2SHORT(500, 5), 0);
    Pump();
    EXPECT_TRUE(Commands().empty());
    WinSendMsg(ok, BM_CLICK, MPVOID, MPVOID);
    Pump();
    EXPECT_EQ(Commands(), std::vector<USHORT>{kOk});
}

class Spin : public Dialog {
protected:
    void SetUp() override {
        Dialog::SetUp();
        spin = Item(kSpinA);
        WinSendMsg(spin, SPBM_SETARRAY, MPFROMP(kNames), MPFROMLONG(3));
        WinSendMsg(spin, SPBM_SETCURRENTVALUE, MPFROMLONG(2), MPVOID);
        WinSetFocus(HWND_DESKTOP, spin);
        g_seen.clear();
    }
    LONG Value() {
        LONG v = -1;
        WinSendMsg(spin, SPBM_QUERYVALUE, MPFROMP(&v), MPFROM2SHORT(0, SPBQ_DONOTUPDATE));
        return v;
    }
    std::string Text() {
        char buffer[32] = {};
        WinSendMsg(spin, SPBM_QUERYVALUE, MPFROMP(buffer), MPFROM2SHORT(sizeof buffer, SPBQ_DONOTUPDATE));
        return buffer;
    }
    static constexpr const char* kNames[] = {"Black", "White", "Red"};
    HWND spin = NULLHANDLE;
};

TEST_F(Spin, ArrowKeysStepWrapAndNotifyAfterTheChange) {
    EXPECT_EQ(Value(), 2);
    Key(VK_UP);
    EXPECT_EQ(Value(), 0);  // wrapped past the last entry
    EXPECT_EQ(Text(), "Black");
    Key(VK_DOWN);
    EXPECT_EQ(Value(), 2);
    auto notes = Seen(WM_CONTROL);
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_EQ(SHORT1FROMMP(notes[0].mp1), kSpinA);
    EXPECT_EQ(SHORT2FROMMP(notes[0].mp1), SPBN_UPARROW);
    EXPECT_EQ(notes[0].value, 0);  // the value had changed when the note came
    EXPECT_EQ(SHORT2FROMMP(notes[1].mp1), SPBN_DOWNARROW);
    EXPECT_EQ(notes[1].value, 2);
}

TEST_F(Spin, MouseOnTheArrowsSteps) {
    SWP swp{};
    WinQueryWindowPos(spin, &swp);
    Click(spin, swp.cx - 3, swp.cy - 2);  // upper arrow
    EXPECT_EQ(Value(), 0);
    Click(spin, swp.cx - 3, 1);  // lower arrow
    Click(spin, swp.cx - 3, 1);
    EXPECT_EQ(Value(), 1);
    Click(spin, 3, swp.cy / 2);  // the field: focus only
    EXPECT_EQ(Value(), 1);
    std::vector<USHORT> codes;
    for (const Recorded& r : Seen(WM_CONTROL))
        if (SHORT2FROMMP(r.mp1) == SPBN_UPARROW || SHORT2FROMMP(r.mp1) == SPBN_DOWNARROW)
            codes.push_back(SHORT2FROMMP(r.mp1));
    EXPECT_EQ(codes, (std::vector<USHORT>{SPBN_UPARROW, SPBN_DOWNARROW, SPBN_DOWNARROW}));
}

// A held arrow steps again and again on the window system's timer; with
// SPBS_FASTSPIN the steps come faster the longer it is held. Stepping stops
// when the pointer leaves the arrow and when the button comes up.
TEST_F(Spin, HeldArrowRepeatsAndFastSpinSpeedsUp) {
    SWP swp{};
    WinQueryWindowPos(spin, &swp);
    const MPARAM onUp = MPFROM2SHORT(swp.cx - 3, swp.cy - 2);
    auto steps = [&] {
        size_t n = 0;
        for (const Recorded& r : Seen(WM_CONTROL)) n += SHORT2FROMMP(r.mp1) == SPBN_UPARROW;
        return n;
    };
    auto hold = [&](std::chrono::milliseconds time) {
        const auto end = std::chrono::steady_clock::now() + time;
        while (std::chrono::steady_clock::now() < end) {
            Pump();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    };
    auto heldSteps = [&](ULONG style) {
        WinSetWindowULong(spin, QWL_STYLE, (WinQueryWindowULong(spin, QWL_STYLE) & ~SPBS_FASTSPIN) | style);
        g_seen.clear();
        WinSendMsg(spin, WM_BUTTON1DOWN, onUp, MPVOID);
        // long enough for fast spin to reach its fastest rate, so that a
        // machine that delivers timers late still tells the two apart
        hold(std::chrono::milliseconds(3000));
        const size_t held = steps();
        WinSendMsg(spin, WM_MOUSEMOVE, MPFROM2SHORT(3, 3), MPVOID);  // off the arrow
        hold(std::chrono::milliseconds(300));
        EXPECT_EQ(steps(), held) << "off the arrow it rests";
        WinSendMsg(spin, WM_BUTTON1UP, onUp, MPVOID);
        hold(std::chrono::milliseconds(300));
        EXPECT_EQ(steps(), held) << "released it stops";
        return held;
    };
    const size_t plain = heldSteps(0);
    EXPECT_GE(plain, 4u) << "the first step and repeats after the delay";
    const size_t fast = heldSteps(SPBS_FASTSPIN);
    EXPECT_GT(fast, plain * 3 / 2) << "fast spin gets faster";
}

TEST_F(Spin, ReadOnlyFieldRefusesTypingAndBadValues) {
    Key(0, 'x');
    Key(0, '7');
    Key(VK_BACKSPACE, 8);
    EXPECT_EQ(Value(), 2);
    EXPECT_EQ(Text(), "Red");
    EXPECT_TRUE(Seen(WM_CONTROL).empty());
    EXPECT_FALSE(LONGFROMMR(WinSendMsg(spin, SPBM_SETCURRENTVALUE, MPFROMLONG(3), MPVOID)));
    EXPECT_EQ(Value(), 2);
    EXPECT_EQ(WinSendMsg(spin, SPBM_QUERYVALUE, MPVOID, MPVOID), MRFROMLONG(FALSE));  // no storage: no crash
    // Keys the field does not use still reach the dialog.
    Key(VK_TAB);
    EXPECT_EQ(Focus(), Item(kSpinB));
}

TEST_F(Dialog, ItemTextCalls) {
    EXPECT_TRUE(WinSetDlgItemText(dlg, kLabel, "Changed"));
    char buffer[5];
    EXPECT_EQ(WinQueryDlgItemText(dlg, kLabel, sizeof buffer, buffer), 4u);
    EXPECT_STREQ(buffer, "Chan");
    EXPECT_FALSE(WinSetDlgItemText(dlg, 999, "x"));
    EXPECT_EQ(WinQueryDlgItemText(dlg, 999, sizeof buffer, buffer), 0u);
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(WinSendDlgItemMsg(dlg, 999, BM_CLICK, MPVOID, MPVOID), MRFROMLONG(0));
}

}  // namespace
}  // namespace controls_test
