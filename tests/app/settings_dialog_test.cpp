// The settings dialog of the running program, opened with a click on the
// image: its controls read through the window system, the image behind it
// compared with the screen model.
#include <iterator>

#include "app_fixture.h"
#include "resources/kaldovir.h"

namespace {

const char* const kBackgrounds[] = {"Black", "White", "Red", "Green", "Blue", "Grey 50 %", "Grey 25 %", "Grey 75 %"};
const char* const kPatterns[] = {"None",  "Crosshatch 1", "Crosshatch 2", "Circle 1", "Ramps",
                                 "Lines", "Checkerboard", "Colour bars",  "Levels",   "Text",
                                 "Geometry", "Gamma", "Broadcast bars", "Flicker", "Motion"};
const char* const kLineColours[] = {"Automatic", "White", "Black", "Red", "Green", "Blue"};
const LONG kBackgroundCount = LONG(std::size(kBackgrounds)), kPatternCount = LONG(std::size(kPatterns));
// The model draws neither the Levels (8) nor the Text (9) image: tests/render checks them.
bool Modelled(LONG pattern) { return pattern != 8 && pattern != 9; }

}  // namespace

class SettingsDialog : public AppScenario {
protected:
    // Starts with a stored choice, closes the About box and clicks beside
    // the place where the dialog opens.
    void Open(LONG background, LONG pattern, LONG cx = 640, LONG cy = 480,
              pm::PixelFormat format = pm::PixelFormat::Xrgb8888) {
        Store(background, pattern);
        Start(cx, cy, format);
        Key(VK_NEWLINE);
        Click(cx - 20, cy - 20);
        dialog_ = WinQueryActiveWindow(HWND_DESKTOP);
        ASSERT_NE(dialog_, pPrgData->hwndFrame) << "the dialog is active";
    }

    static std::string Text(HWND hwnd) {
        char text[64] = {};
        WinQueryWindowText(hwnd, sizeof text, text);
        return text;
    }
    std::string ItemText(ULONG id) const { return Text(WinWindowFromID(dialog_, id)); }
    LONG SpinIndex(ULONG id) const {
        LONG value = -1;
        WinSendDlgItemMsg(dialog_, id, SPBM_QUERYVALUE, MPFROMP(&value), MPFROM2SHORT(0, SPBQ_DONOTUPDATE));
        return value;
    }
    std::string SpinText(ULONG id) const {
        char text[32] = {};
        WinSendDlgItemMsg(dialog_, id, SPBM_QUERYVALUE, MPFROMP(text), MPFROM2SHORT(sizeof text, SPBQ_DONOTUPDATE));
        return text;
    }

    // The record holds the choice, the spin buttons show it, and the image
    // behind the dialog shows it wherever the dialog leaves it free.
    void ExpectChoice(LONG background, LONG pattern, LONG lineColour = 0) const {
        SCOPED_TRACE(testing::Message() << "background " << background << ", pattern " << pattern << ", line colour "
                                        << lineColour);
        EXPECT_EQ(pPrgData->lBackground, background);
        EXPECT_EQ(pPrgData->lPattern, pattern);
        EXPECT_EQ(pPrgData->lLineColor, lineColour);
        EXPECT_EQ(SpinIndex(IDS_BACKGROUND), background);
        EXPECT_EQ(SpinText(IDS_BACKGROUND), kBackgrounds[background]);
        EXPECT_EQ(SpinIndex(IDS_PATTERN), pattern);
        EXPECT_EQ(SpinText(IDS_PATTERN), kPatterns[pattern]);
        EXPECT_EQ(SpinIndex(IDS_LINECOLOR), lineColour);
        EXPECT_EQ(SpinText(IDS_LINECOLOR), kLineColours[lineColour]);
        if (!Modelled(pattern)) return;
        const model::DialogPlace place = model::SettingsDialog();
        ExpectScreen(Showing(background, pattern, lineColour).Dialog(place.rect, place.spot),
                     "the dialog over the image");
    }

    HWND dialog_ = NULLHANDLE;
};

TEST_F(SettingsDialog, OpensOverTheImageOwnedByTheFrameWithTheScreenAndTheStoredChoice) {
    struct Case {
        LONG cx, cy;
        pm::PixelFormat format;
        LONG background, pattern;
        const char *resolution, *depth;
    } cases[] = {
        {640, 480, pm::PixelFormat::Xrgb8888, 2, 3, "640 x 480", "24"},
        {800, 600, pm::PixelFormat::Rgb565, 4, 1, "800 x 600", "16"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.resolution);
        Open(c.background, c.pattern, c.cx, c.cy, c.format);
        EXPECT_EQ(Text(WinWindowFromID(dialog_, FID_TITLEBAR)), "Configuration");
        EXPECT_EQ(WinQueryWindow(dialog_, QW_OWNER), pPrgData->hwndFrame);
        SWP swp{};
        WinQueryWindowPos(dialog_, &swp);
        const RECTL want = model::SettingsDialog().rect;
        EXPECT_EQ(swp.x, want.xLeft);  // where its template puts it
        EXPECT_EQ(swp.y, want.yBottom);
        EXPECT_EQ(swp.x + swp.cx, want.xRight);
        EXPECT_EQ(swp.y + swp.cy, want.yTop);
        EXPECT_EQ(ItemText(IDT_RESOLUTION), c.resolution);
        EXPECT_EQ(ItemText(IDT_PIXELDEPTH), c.depth);
        ExpectChoice(c.background, c.pattern);
        Key(VK_ESC);
        Key(VK_ESC);
        EXPECT_EQ(Finish(), 0);
    }
}

TEST_F(SettingsDialog, BackgroundOffersItsColoursInOrderEachRedrawingThePattern) {
    Open(0, 3);
    Key(VK_TAB);  // from OK to the background
    for (LONG step = 1; step <= kBackgroundCount; ++step) {
        Key(VK_UP);
        ExpectChoice(step % kBackgroundCount, 3);
    }
    Key(VK_DOWN);
    ExpectChoice(kBackgroundCount - 1, 3);
}

TEST_F(SettingsDialog, PatternOffersEveryImageInOrder) {
    Open(2, 0);
    Key(VK_TAB);
    Key(VK_TAB);  // on to the pattern
    for (LONG step = 1; step <= kPatternCount; ++step) {
        Key(VK_UP);
        ExpectChoice(2, step % kPatternCount);
    }
    Key(VK_DOWN);
    ExpectChoice(2, kPatternCount - 1);
}

// The line colour redraws the pattern in it; with no pattern it changes
// nothing on the screen.
TEST_F(SettingsDialog, LineColourOffersTheAutomaticRuleThenFiveColours) {
    Open(3, 1);
    for (int i = 0; i < 3; ++i) Key(VK_TAB);  // on to the line colour
    for (LONG step = 1; step <= 6; ++step) {
        Key(VK_UP);
        ExpectChoice(3, 1, step % 6);
    }
    Key(VK_DOWN);
    ExpectChoice(3, 1, 5);
    for (int i = 0; i < 3; ++i) Key(VK_TAB);  // round to the pattern
    Key(VK_DOWN);
    ExpectChoice(3, 0, 5);
}

TEST_F(SettingsDialog, OkLeavesTheNewImageAndSavesNothingBeforeTheProgramCloses) {
    Open(1, 2);
    Key(VK_TAB);
    Key(VK_UP);
    ExpectChoice(2, 2);
    Key(VK_TAB);
    Key(VK_TAB);
    Key(VK_TAB);    // round to OK
    Key(VK_SPACE);  // which Space presses
    EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), pPrgData->hwndFrame);
    ExpectScreen(Showing(2, 2), "the image after the dialog");
    EXPECT_EQ(Stored("BACKGROUND"), 1) << "saved only when the main window closes";
    Key(VK_ESC);
    EXPECT_EQ(Finish(), 0);
    EXPECT_EQ(Stored("BACKGROUND"), 2);
    EXPECT_EQ(Stored("PATTERN"), 2);
}
