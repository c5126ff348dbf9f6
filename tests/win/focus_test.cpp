// A focus change tells the window that loses the focus, naming the one that
// gets it, and then the one that gets it, naming the one that had it.
#include "win_fixture.h"

using namespace wintest;

namespace {

class Focus : public WinTest {};

TEST_F(Focus, BothWindowsAreToldInOrder) {
    HWND frame = Make(HWND_DESKTOP, 0, 0, 100, 100, 0);
    HWND a = Make(frame, 0, 0, 50, 50, 0), b = Make(frame, 50, 0, 50, 50, 0);
    WinSetFocus(HWND_DESKTOP, a);
    ClearLog();
    WinSetFocus(HWND_DESKTOP, b);
    std::vector<Seen> told = LogOf(WM_SETFOCUS);
    ASSERT_EQ(told.size(), 2u);
    EXPECT_EQ(told[0].hwnd, a);
    EXPECT_EQ(HWNDFROMMP(told[0].mp1), b);
    EXPECT_FALSE(SHORT1FROMMP(told[0].mp2));
    EXPECT_EQ(told[1].hwnd, b);
    EXPECT_EQ(HWNDFROMMP(told[1].mp1), a);
    EXPECT_TRUE(SHORT1FROMMP(told[1].mp2));
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), b);
    WinDestroyWindow(frame);
}

}  // namespace
