/*
 * Runs the program from start to end and checks the main window from outside: what the screen
 * shows, what the record holds and what the profile keeps. A test may store a choice first, then
 * starts the program, gets past the About box, sends keys, clicks or messages, and calls Finish
 * before it reads the profile. The image and dialogs are mostly compared with the independent
 * model, a few single pels directly. Tests that loop over cases run the program anew in each pass,
 * within one process and one working folder, so a profile left by one pass is found by the next
 * unless it is overwritten or removed.
 */
#include <filesystem>

#include "app_fixture.h"
#include "resources/kaldovir.h"

class MainWindow : public AppScenario {
protected:
    // Starts the program and closes the About box with Enter.
    void StartPastAbout(LONG cx = 320, LONG cy = 240) {
        // Start returns once the program is idle, which is with the About box up and hwndc1 still
        // null. PastAbout also closes the help box of a first start, so this works with or without
        // a stored profile.
        Start(cx, cy);
        ASSERT_EQ(hwndc1, NULLHANDLE) << "the About box shows while the window is still being created";
        PastAbout();
        ASSERT_NE(hwndc1, NULLHANDLE);
    }

    // Sends WM_CHAR straight to the client window instead of through the display's input, so that
    // a test can see the value returned and choose flags and repeat count itself. Unlike Key, it
    // does not wait for the program to settle.
    MRESULT SendChar(USHORT flags, USHORT ch, USHORT vk, UCHAR repeat = 1) {
        return WinSendMsg(hwndc1, WM_CHAR, MPFROMSH2CH(flags, repeat, 0), MPFROM2SHORT(ch, vk));
    }
};

TEST_F(MainWindow, AboutBoxComesFirstThenTheImageCoversTheScreenExactly) {
    struct Case {
        LONG cx, cy;
        pm::PixelFormat format;
        LONG background, pattern;
    } cases[] = {
        {640, 480, pm::PixelFormat::Xrgb8888, 2, 3},
        {1024, 768, pm::PixelFormat::Rgb565, 0, 1},
        {800, 600, pm::PixelFormat::Xrgb8888, 4, 2},
        {1360, 768, pm::PixelFormat::Xrgb8888, 1, 1},
        {799, 599, pm::PixelFormat::Xrgb8888, 3, 3},  // odd: the centre rounds down
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.cx << "x" << c.cy << " background " << c.background << " pattern "
                                        << c.pattern);
        // A stored choice also means this is not a first start, so the single Enter below leads to
        // the image with no help box in between.
        Store(c.background, c.pattern);
        Start(c.cx, c.cy, c.format);
        // The About box on the bare desktop, before the window is placed or the image drawn.
        EXPECT_EQ(hwndc1, NULLHANDLE);
        model::DialogPlace about = model::AboutDialog();
        ExpectScreen(model::Screen(c.cx, c.cy).Dialog(about.rect, about.spot), "About box at start");
        // CanvasHolds is false as well while there is no canvas at all, so this holds whether the
        // bitmap is missing or just not drawn yet.
        EXPECT_FALSE(CanvasHolds(model::Image{c.cx, c.cy, c.background, c.pattern})) << "drawn before the About box";
        EXPECT_TRUE(ItemDisabled(IDM_ABOUT)) << "About greyed while it shows";
        Key(VK_NEWLINE);
        ASSERT_NE(hwndc1, NULLHANDLE);
        EXPECT_FALSE(ItemDisabled(IDM_ABOUT));
        ExpectScreen(Showing(c.background, c.pattern), "first image");
        EXPECT_EQ(pPrgData->xClient, 0) << "where the client lies";
        EXPECT_EQ(pPrgData->yClient, 0);
        Key(VK_ESC);
        // Finish joins the program's thread. The next pass needs that, because Start assigns a new
        // thread to program_, and assigning over one still joinable would terminate the whole test
        // run.
        EXPECT_EQ(Finish(), 0);
    }
}

// Moving only recomposes: a change of the record that was not drawn stays
// unseen however far the image moves.
TEST_F(MainWindow, EachArrowShiftsTheWholeImageOnePelWithoutRedrawingIt) {
    // Where the client's corner lies after one and after two presses.
    struct Case {
        USHORT vk;
        POINTL once, twice;
    } cases[] = {
        {VK_RIGHT, {1, 0}, {2, 0}},
        {VK_LEFT, {-1, 0}, {-2, 0}},
        {VK_UP, {0, 1}, {0, 2}},
        {VK_DOWN, {0, -1}, {0, -2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.vk);
        Store(3, 2);
        StartPastAbout(640, 480);
        // The record now says 1 while the canvas was drawn with 3. If a move redrew the image,
        // background 1 would appear and the comparisons with Showing(3, 2) would fail.
        pPrgData->lBackground = 1;
        Key(c.vk);
        EXPECT_EQ(pPrgData->xClient, c.once.x);
        EXPECT_EQ(pPrgData->yClient, c.once.y);
        ExpectScreen(Showing(3, 2, 0, c.once.x, c.once.y), "after one press");
        Key(c.vk);
        ExpectScreen(Showing(3, 2, 0, c.twice.x, c.twice.y), "after two presses");
        Key(VK_ESC);
        EXPECT_EQ(Finish(), 0);
    }
}

// The window answers 1 for a key it takes and 0 for one it leaves alone.
TEST_F(MainWindow, KeyTableReturnsAndIgnores) {
    StartPastAbout();
    EXPECT_EQ(SendChar(KC_VIRTUALKEY | KC_KEYUP, 0, VK_RIGHT), (MRESULT)0);
    EXPECT_EQ(SendChar(KC_CHAR, 'a', 0), (MRESULT)0);
    EXPECT_EQ(SendChar(KC_VIRTUALKEY, 0, VK_NEWLINE), (MRESULT)0);
    EXPECT_EQ(SendChar(KC_VIRTUALKEY, 0, VK_ENTER), (MRESULT)1);
    EXPECT_EQ(SendChar(KC_VIRTUALKEY, 0, VK_F2), (MRESULT)0);
    EXPECT_EQ(SendChar(KC_VIRTUALKEY | KC_CHAR, ' ', VK_SPACE), (MRESULT)1);
    // The release of Right sent first would show here as 1 if key releases moved the image.
    EXPECT_EQ(pPrgData->xClient, 0) << "nothing moved yet";
    // a repeat count of 5 still moves by one pel
    EXPECT_EQ(SendChar(KC_VIRTUALKEY | KC_PREVDOWN, 0, VK_RIGHT, 5), (MRESULT)1);
    EXPECT_EQ(pPrgData->xClient, 1);
    EXPECT_EQ(SendChar(KC_VIRTUALKEY | KC_CTRL, 0x1b, VK_ESC), (MRESULT)1) << "Esc closes with any modifier";
    EXPECT_EQ(Finish(), 0);
}

TEST_F(MainWindow, BothButtonsOpenTheSettingsWhoseSpinButtonsRedrawAtOnce) {
    for (int button : {1, 2}) {
        SCOPED_TRACE(button);
        Store(0, 0);
        StartPastAbout();
        // The same spot is read back below as a plain background pel, so the dialog must not cover
        // it.
        Click(300, 10, button);  // far from the dialog
        HWND dialog = WinQueryActiveWindow(HWND_DESKTOP);
        ASSERT_NE(dialog, pPrgData->hwndFrame) << "the settings dialog is active";
        Key(VK_TAB);  // from OK to the background spin button
        Key(VK_UP);
        EXPECT_EQ(pPrgData->lBackground, 1);
        EXPECT_EQ(ScreenRgb(300, 10), 0xFFFFFFu) << "the image changes behind the dialog";
        Key(VK_TAB);  // the pattern spin button
        Key(VK_UP);
        EXPECT_EQ(pPrgData->lPattern, 1);
        EXPECT_EQ(ScreenRgb(0, 0), 0x000000u) << "outline in black on white";
        Key(VK_DOWN);  // back to "None": the plain background again
        EXPECT_EQ(pPrgData->lPattern, 0);
        EXPECT_EQ(ScreenRgb(0, 0), 0xFFFFFFu);
        Key(VK_ESC);  // cancel closes, keeps the choice
        EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), pPrgData->hwndFrame);
        Key(VK_ESC);
        EXPECT_EQ(Finish(), 0);
        EXPECT_EQ(Stored("BACKGROUND"), 1);
        EXPECT_EQ(Stored("PATTERN"), 0);
    }
}

TEST_F(MainWindow, EscInTheAboutBoxDoesNothing) {
    Start(320, 240);
    Key(VK_ESC);
    EXPECT_EQ(hwndc1, NULLHANDLE) << "only OK closes the About box";
    // This is a first start, and the program is left running here; TearDown ends it with Quit.
    Key(VK_SPACE);  // OK has the focus
    EXPECT_NE(hwndc1, NULLHANDLE);
}

TEST_F(MainWindow, EveryClosePathSaves) {
    enum Path { Esc, Exit, ExitByMnemonic, SystemClose, HostClose };
    for (Path path : {Esc, Exit, ExitByMnemonic, SystemClose, HostClose}) {
        SCOPED_TRACE(path);
        // Without this, the 4 saved by the previous pass would satisfy the check below even if
        // this path saved nothing. On the first pass there is no file, and remove then does
        // nothing.
        std::filesystem::remove(Profile());
        StartPastAbout();
        pPrgData->lBackground = 4;  // as the settings dialog would leave it
        switch (path) {
        case Esc: Key(VK_ESC); break;
        case Exit:  // F10 opens the menu bar at its first item, Exit
            Key(VK_F10);
            Key(VK_NEWLINE);
            break;
        case ExitByMnemonic: Key(0, 'e', KC_ALT); break;  // Alt+E: "~Exit"
        case SystemClose:
            // Posted, not sent: the call returns at once and Finish does the waiting.
            WinPostMsg(pPrgData->hwndFrame, WM_SYSCOMMAND, MPFROMSHORT(SC_CLOSE), MPFROM2SHORT(CMDSRC_MENU, FALSE));
            break;
        case HostClose: Host(pm::display::Event::Kind::Close); break;
        }
        EXPECT_EQ(Finish(), 0);
        EXPECT_EQ(Stored("BACKGROUND"), 4);
        EXPECT_EQ(Stored("PATTERN"), 0);
    }
}

TEST_F(MainWindow, QuitWithoutCloseSavesNothing) {
    StartPastAbout();
    Host(pm::display::Event::Kind::Quit);
    EXPECT_EQ(Finish(), 0);
    // The folder was empty at the start, so this also shows that looking for a stored choice does
    // not create the file.
    EXPECT_FALSE(std::filesystem::exists(Profile()));
}

TEST_F(MainWindow, StoredChoiceComesBackOnTheNextStart) {
    StartPastAbout();
    pPrgData->lBackground = 3;
    pPrgData->lPattern = 2;
    Key(VK_ESC);
    ASSERT_EQ(Finish(), 0);
    // The second run must get its values from the file, and since a profile now exists, no help
    // box comes up.
    StartPastAbout();
    EXPECT_EQ(pPrgData->lBackground, 3);
    EXPECT_EQ(pPrgData->lPattern, 2);
    EXPECT_EQ(ScreenRgb(100, 101), 0x00FF00u);
}

TEST_F(MainWindow, LegacySwitchesChangeNothingAndDebugStartsTheLog) {
    // The run without --debug comes first, since the log of the other run would stay in the folder
    // and spoil the check for its absence.
    Start(320, 240, pm::PixelFormat::Xrgb8888, {"-d", "/V", "-x", "stray"});
    PastAbout();
    EXPECT_EQ(pPrgData->fDebug, 0u);
    Key(VK_ESC);
    Finish();
    EXPECT_FALSE(std::filesystem::exists("kaldovir.dbg"));
    Start(320, 240, pm::PixelFormat::Xrgb8888, {"--debug"});
    PastAbout();
    Key(VK_ESC);
    Finish();
    EXPECT_TRUE(std::filesystem::exists("kaldovir.dbg"));
}

TEST_F(MainWindow, ShiftedFarEnoughTheMenuComesIntoViewAndWorks) {
    StartPastAbout(320, 240);
    POINTL start = {0, 0};
    WinMapWindowPoints(pPrgData->hwndMenu, HWND_DESKTOP, &start, 1);
    // Rows run from 0 to 239 with the origin at the lower left, so a lower edge at 240 or more is
    // wholly out of view.
    EXPECT_GE(start.y, 240) << "the menu bar starts above the screen";
    // Each press lowers the window by one pel, 46 in all. A bar whose lower edge starts at 240
    // then has it at 194, and its top must come down to 240 or less.
    for (int i = 0; i < 46; ++i) Key(VK_DOWN);
    SWP swp;
    ASSERT_TRUE(WinQueryWindowPos(pPrgData->hwndMenu, &swp));
    POINTL corner = {0, 0};
    WinMapWindowPoints(pPrgData->hwndMenu, HWND_DESKTOP, &corner, 1);
    ASSERT_GE(corner.y, 0);
    ASSERT_LE(corner.y + swp.cy, 240) << "the menu bar lies on the screen";
    Click(corner.x + 12, corner.y + swp.cy / 2);  // "Exit", the first item
    EXPECT_EQ(Finish(), 0);
    // Stored gives -99 for a missing key, so 0 shows that leaving through the menu did save.
    EXPECT_EQ(Stored("BACKGROUND"), 0);
}

TEST_F(MainWindow, AboutFromTheMenuOpensOverTheImageGreyedUntilItsOk) {
    Store(4, 3);
    StartPastAbout(640, 480);
    Key(0, 'a', KC_ALT);  // "~About"
    HWND about = WinQueryActiveWindow(HWND_DESKTOP);
    ASSERT_NE(about, pPrgData->hwndFrame) << "the About box is active";
    EXPECT_TRUE(ItemDisabled(IDM_ABOUT));
    const model::DialogPlace place = model::AboutDialog();
    ExpectScreen(Showing(4, 3).Dialog(place.rect, place.spot), "About over the image");
    Key(VK_ESC);
    EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), about) << "only OK closes it";
    Key(VK_NEWLINE);
    EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), pPrgData->hwndFrame);
    EXPECT_FALSE(ItemDisabled(IDM_ABOUT));
    ExpectScreen(Showing(4, 3), "the image after the About box");
}
