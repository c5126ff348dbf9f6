// Menu windows: the attribute and text messages and their replies, choosing
// items by mouse, F10 and mnemonics, greyed items refused, the title buttons.
#include "controls/fixture.h"
#include "text/text.h"

namespace controls_test {
namespace {

const pm::res::MenuItem kViewItems[] = {
    {20, "~Zoom", MIS_TEXT, 0, {}},
    {21, "", MIS_SEPARATOR, 0, {}},
    {22, "~Grid", MIS_TEXT, MIA_CHECKED, {}},
};
const pm::res::MenuItem kBarItems[] = {
    {1000, "~Exit", MIS_TEXT, 0, {}},
    {1001, "~About", MIS_TEXT, 0, {}},
    {1002, "~View", MIS_TEXT | MIS_SUBMENU, 0, kViewItems},
};
const pm::res::MenuTemplate kBar{100, kBarItems};

class Menu : public Desktop {
protected:
    void SetUp() override {
        Desktop::SetUp();
        owner = Keep(WinCreateWindow(HWND_DESKTOP, kRecordingClass, "", WS_VISIBLE, 100, 400, 500, 200, NULLHANDLE,
                                     HWND_TOP, 1, nullptr, nullptr));
        ASSERT_TRUE(owner);
        menu = WinCreateWindow(owner, WC_MENU, "", WS_VISIBLE | MS_ACTIONBAR, 0, 180, 500, 20, owner, HWND_TOP,
                               FID_MENU, const_cast<pm::res::MenuTemplate*>(&kBar), nullptr);
        ASSERT_TRUE(menu);
        WinSetFocus(HWND_DESKTOP, owner);
        Pump();
    }
    USHORT Attr(USHORT id, USHORT mask = 0xFFFF) {
        return SHORT1FROMMR(WinSendMsg(menu, MM_QUERYITEMATTR, MPFROM2SHORT(id, TRUE), MPFROMSHORT(mask)));
    }
    BOOL SetAttr(USHORT id, USHORT mask, USHORT bits) {
        return LONGFROMMR(WinSendMsg(menu, MM_SETITEMATTR, MPFROM2SHORT(id, TRUE), MPFROM2SHORT(mask, bits)));
    }
    // The x of an item's middle on the bar: items sit side by side from the left.
    LONG ItemX(int position) {
        LONG x = 2;
        for (int i = 0; i < position; ++i) x += pm::text::TextWidth(kBarItems[i].text) + 14;
        return x + 5;
    }
    std::vector<std::pair<ULONG, USHORT>> Commands() {
        std::vector<std::pair<ULONG, USHORT>> out;
        for (const Recorded& r : g_seen)
            if ((r.msg == WM_COMMAND || r.msg == WM_SYSCOMMAND) && r.hwnd == owner) {
                EXPECT_EQ(SHORT1FROMMP(r.mp2), CMDSRC_MENU);
                out.emplace_back(r.msg, SHORT1FROMMP(r.mp1));
            }
        return out;
    }
    HWND owner = NULLHANDLE, menu = NULLHANDLE;
};

using Cmd = std::pair<ULONG, USHORT>;

TEST_F(Menu, AttributeMessagesAndTheirReplies) {
    EXPECT_EQ(Attr(1003), 0);  // unknown id
    EXPECT_EQ(Attr(1001, MIA_DISABLED), 0);
    EXPECT_EQ(SetAttr(1001, MIA_DISABLED, MIA_DISABLED), TRUE);
    EXPECT_EQ(Attr(1001, MIA_DISABLED), MIA_DISABLED);
    EXPECT_EQ(Attr(1001, MIA_CHECKED), 0);  // only what the mask asks
    EXPECT_EQ(SetAttr(1001, MIA_DISABLED, 0), TRUE);
    EXPECT_EQ(Attr(1001), 0);
    EXPECT_EQ(SetAttr(1003, MIA_DISABLED, MIA_DISABLED), FALSE);
    // A submenu's item, found when the high word asks for submenus.
    EXPECT_EQ(Attr(22, MIA_CHECKED), MIA_CHECKED);
    EXPECT_EQ(SHORT1FROMMR(WinSendMsg(menu, MM_QUERYITEMATTR, MPFROM2SHORT(22, FALSE), MPFROMSHORT(MIA_CHECKED))), 0);
}

TEST_F(Menu, TextPositionAndCountMessages) {
    EXPECT_EQ(LONGFROMMR(WinSendMsg(menu, MM_QUERYITEMCOUNT, MPVOID, MPVOID)), 3u);
    EXPECT_EQ(SHORT(SHORT1FROMMR(WinSendMsg(menu, MM_ITEMIDFROMPOSITION, MPFROMSHORT(1), MPVOID))), 1001);
    EXPECT_EQ(SHORT(SHORT1FROMMR(WinSendMsg(menu, MM_ITEMIDFROMPOSITION, MPFROMSHORT(7), MPVOID))), MIT_ERROR);
    EXPECT_EQ(SHORT(SHORT1FROMMR(WinSendMsg(menu, MM_ITEMPOSITIONFROMID, MPFROM2SHORT(1002, FALSE), MPVOID))), 2);
    EXPECT_EQ(LONGFROMMR(WinSendMsg(menu, MM_SETITEMTEXT, MPFROMSHORT(1000), MPFROMP("~Quit"))), TRUE);
    EXPECT_EQ(LONGFROMMR(WinSendMsg(menu, MM_SETITEMTEXT, MPFROMSHORT(4242), MPFROMP("x"))), FALSE);
    char text[16] = {};
    EXPECT_EQ(LONGFROMMR(WinSendMsg(menu, MM_QUERYITEMTEXT, MPFROM2SHORT(1000, sizeof text), MPFROMP(text))), 5u);
    EXPECT_STREQ(text, "~Quit");
}

TEST_F(Menu, ClickChoosesAnItemButNotAGreyedOne) {
    Click(menu, ItemX(1), 10);
    EXPECT_EQ(Commands(), std::vector<Cmd>{Cmd(WM_COMMAND, 1001)});
    g_seen.clear();
    SetAttr(1001, MIA_DISABLED, MIA_DISABLED);
    Click(menu, ItemX(1), 10);
    EXPECT_TRUE(Commands().empty());
    // Pressed on one item and released on another chooses nothing.
    WinSendMsg(menu, WM_BUTTON1DOWN, MPFROM2SHORT(ItemX(0), 10), 0);
    WinSendMsg(menu, WM_BUTTON1UP, MPFROM2SHORT(490, 10), 0);
    Pump();
    EXPECT_TRUE(Commands().empty());
    EXPECT_EQ(WinQueryCapture(HWND_DESKTOP), NULLHANDLE);
}

TEST_F(Menu, F10EntersMenuModeArrowsSkipGreyedItemsEnterChooses) {
    SetAttr(1001, MIA_DISABLED, MIA_DISABLED);
    KeyDown(VK_F10, 0, 0, menu);  // as the frame hands it over
    EXPECT_EQ(Focus(), menu);
    Key(VK_RIGHT);  // Exit -> (About greyed) -> View
    Key(VK_LEFT);   // back to Exit
    Key(VK_NEWLINE);
    EXPECT_EQ(Commands(), std::vector<Cmd>{Cmd(WM_COMMAND, 1000)});
    EXPECT_EQ(Focus(), owner);  // menu mode left, the focus back where it was

    g_seen.clear();
    KeyDown(VK_F10, 0, 0, menu);
    Key(VK_ESC);
    EXPECT_EQ(Focus(), owner);
    EXPECT_TRUE(Commands().empty());
}

TEST_F(Menu, MnemonicsAndPullDowns) {
    KeyDown(0, 'a', KC_ALT, menu);
    EXPECT_EQ(Commands(), std::vector<Cmd>{Cmd(WM_COMMAND, 1001)});
    g_seen.clear();
    // Alt+V opens the pull-down with its first item highlighted; Down skips the separator.
    KeyDown(0, 'v', KC_ALT, menu);
    HWND pull = TopLevelAt(100 + ItemX(2), 400 + 180 - 5);  // just below the item
    ASSERT_NE(pull, owner);
    ASSERT_TRUE(pull);
    EXPECT_TRUE(Commands().empty());
    Key(VK_DOWN);
    Key(VK_ENTER);
    EXPECT_EQ(Commands(), std::vector<Cmd>{Cmd(WM_COMMAND, 22)});
    EXPECT_FALSE(WinIsWindow(hab, pull));
    // Greyed items in a pull-down are skipped by keys too.
    g_seen.clear();
    SetAttr(20, MIA_DISABLED, MIA_DISABLED);
    KeyDown(0, 'v', KC_ALT, menu);
    Key(VK_ENTER);
    EXPECT_EQ(Commands(), std::vector<Cmd>{Cmd(WM_COMMAND, 22)});
}

TEST_F(Menu, TitleButtonsSendSystemCommands) {
    const pm::res::MenuItem sysItems[] = {
        {SC_RESTORE, "~Restore", MIS_TEXT | MIS_SYSCOMMAND, 0, {}},
        {SC_MINIMIZE, "Mi~nimize", MIS_TEXT | MIS_SYSCOMMAND, 0, {}},
        {SC_CLOSE, "~Close", MIS_TEXT | MIS_SYSCOMMAND, 0, {}},
    };
    const pm::res::MenuItem minItems[] = {{SC_MINIMIZE, "", MIS_TEXT | MIS_SYSCOMMAND, 0, {}}};
    const pm::res::MenuTemplate sysMenu{0, sysItems}, minMenu{0, minItems};
    HWND sys = WinCreateWindow(owner, WC_MENU, "", WS_VISIBLE | MS_TITLEBUTTON, 0, 160, 20, 20, owner, HWND_TOP,
                               FID_SYSMENU, const_cast<pm::res::MenuTemplate*>(&sysMenu), nullptr);
    HWND min = WinCreateWindow(owner, WC_MENU, "", WS_VISIBLE | MS_TITLEBUTTON, 480, 160, 20, 20, owner, HWND_TOP,
                               FID_MINMAX, const_cast<pm::res::MenuTemplate*>(&minMenu), nullptr);
    ASSERT_TRUE(sys && min);
    Click(min, 10, 10);
    EXPECT_EQ(Commands(), std::vector<Cmd>{Cmd(WM_SYSCOMMAND, SC_MINIMIZE)});
    g_seen.clear();

    // The system menu opens a pull-down below itself; Close is its last item.
    Click(sys, 10, 10);
    HWND pull = TopLevelAt(105, 400 + 160 - 5);
    ASSERT_NE(pull, owner);
    ASSERT_TRUE(pull);
    SWP swp{};
    WinQueryWindowPos(pull, &swp);
    EXPECT_EQ(swp.x, 100);                 // under the button's left edge
    EXPECT_EQ(swp.y + swp.cy, 400 + 160);  // its top at the button's bottom
    Click(pull, 10, 6);  // near the bottom edge: the last item
    EXPECT_EQ(Commands(), std::vector<Cmd>{Cmd(WM_SYSCOMMAND, SC_CLOSE)});
    EXPECT_FALSE(WinIsWindow(hab, pull));
}

}  // namespace
}  // namespace controls_test
