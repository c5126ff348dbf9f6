// The desktop's own close (Alt+F4, the window manager's close button) with a
// dialog up: the settings dialog takes it as its cancel, through its
// procedure; the About box offers no Close, so the program ends, saving.
#include "app_fixture.h"
#include "resources/kaldovir.h"

namespace {

class DesktopClose : public AppScenario {
protected:
    void Close() {
        Host(pm::display::Event::Kind::Close);
        Idle();
    }
};

TEST_F(DesktopClose, WithTheAboutBoxAtStartEndsTheProgramSaving) {
    Store(2, 3);
    Start(320, 240);
    ASSERT_EQ(hwndc1, NULLHANDLE) << "only the About box is up";
    std::filesystem::remove(Profile());
    Host(pm::display::Event::Kind::Close);
    EXPECT_EQ(Finish(), 0);
    EXPECT_EQ(Stored("BACKGROUND"), 2);
    EXPECT_EQ(Stored("PATTERN"), 3);
}

TEST_F(DesktopClose, WithTheAboutBoxOverTheImageEndsTheProgramSaving) {
    Start(320, 240);
    PastAbout();
    WinPostMsg(pPrgData->hwndFrame, WM_COMMAND, MPFROMSHORT(IDM_ABOUT), MPFROM2SHORT(CMDSRC_MENU, FALSE));
    Idle();
    ASSERT_TRUE(ItemDisabled(IDM_ABOUT)) << "About is up";
    pPrgData->lPattern = 2;
    Host(pm::display::Event::Kind::Close);
    EXPECT_EQ(Finish(), 0);
    EXPECT_EQ(Stored("PATTERN"), 2);
}

TEST_F(DesktopClose, ReachesTheSettingsDialogAsItsCancel) {
    Store(0, 1);
    Start(320, 240);
    Key(VK_NEWLINE);
    Click(300, 200);
    const HWND dialog = WinQueryActiveWindow(HWND_DESKTOP);
    ASSERT_NE(dialog, pPrgData->hwndFrame) << "the settings dialog is up";
    Key(VK_TAB);
    Key(VK_UP);  // the background steps to White
    Close();
    EXPECT_FALSE(WinIsWindow(NULLHANDLE, dialog)) << "the dialog closed";
    EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), pPrgData->hwndFrame);
    EXPECT_FALSE(ItemDisabled(IDM_ABOUT));
    EXPECT_EQ(pPrgData->lBackground, 1) << "as Esc would, the choice made stays";
    ExpectScreen(Showing(1, 1), "the image after the dialog");
    Key(VK_ESC);
    EXPECT_EQ(Finish(), 0);
    EXPECT_EQ(Stored("BACKGROUND"), 1);
}

}  // namespace
