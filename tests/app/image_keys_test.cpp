// The quick keys of the main window that change the image, seen on the
// composed screen.
#include "app_fixture.h"
#include "gpi/target.h"
#include "ui/ui.h"

namespace {

class ImageKeys : public AppScenario {
protected:
    void StartPastAbout(LONG cx = 160, LONG cy = 120) {
        Start(cx, cy);
        PastAbout();
        ASSERT_NE(hwndc1, NULLHANDLE);
    }

    // The screen shows the image: against the model where it has one,
    // else against the canvas as it is now, pel for pel.
    void ExpectImageOnScreen() {
        if (pPrgData->lPattern != 8 && pPrgData->lPattern != 9) {
            ExpectScreen(Showing(pPrgData->lBackground, pPrgData->lPattern, pPrgData->lLineColor), "the image");
            return;
        }
        const auto canvas = pm::gpi::BitmapSurface(pPrgData->hbmMemory);
        ASSERT_NE(canvas, nullptr);
        pm::Surface screen = display_->Screenshot();
        for (LONG y = 0; y < screen.Height(); ++y)
            for (LONG x = 0; x < screen.Width(); ++x)
                ASSERT_EQ(screen.PelAt(x, y), canvas->PelAt(x, y)) << "at " << x << "," << y;
    }
};

// P, B and C step the pattern, the background and the line colour as the
// spin buttons do, wrapping at both ends, the image redrawn at once; the
// choice is saved.
TEST_F(ImageKeys, PBAndCStepThroughTheChoicesWithShiftBack) {
    Store(0, 3);  // Circle 1 on Black
    StartPastAbout();
    const LONG last = NUM_PATTERNS - 1;
    struct Step {
        USHORT ch, kc;
        LONG background, pattern, lineColor;
    } steps[] = {
        {'p', 0, 0, 4, 0},
        {'P', KC_SHIFT, 0, 3, 0},
        {'P', 0, 0, 4, 0},  // with Caps Lock: Shift decides, not the letter's case
        {'P', KC_SHIFT, 0, 3, 0},
        {'P', KC_SHIFT, 0, 2, 0},
        {'P', KC_SHIFT, 0, 1, 0},
        {'P', KC_SHIFT, 0, 0, 0},
        {'P', KC_SHIFT, 0, last, 0},  // before None: the last
        {'p', 0, 0, 0, 0},
        {'P', KC_SHIFT, 0, last, 0},
        {'B', KC_SHIFT, NUM_BACKGROUNDS - 1, last, 0},  // before Black: the last grey
        {'b', 0, 0, last, 0},
        {'b', 0, 1, last, 0},
        {'c', 0, 1, last, 1},
        {'C', KC_SHIFT, 1, last, 0},
        {'C', KC_SHIFT, 1, last, NUM_LINECOLORS - 1},
        {'p', KC_CTRL, 1, last, NUM_LINECOLORS - 1},  // with Ctrl or Alt the letters are not ours
        {'B', KC_SHIFT | KC_ALT, 1, last, NUM_LINECOLORS - 1},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(std::string(1, char(s.ch)) + " flags " + std::to_string(s.kc));
        Key(0, s.ch, s.kc);
        EXPECT_EQ(pPrgData->lBackground, s.background);
        EXPECT_EQ(pPrgData->lPattern, s.pattern);
        EXPECT_EQ(pPrgData->lLineColor, s.lineColor);
        ExpectImageOnScreen();
    }
    Key(VK_ESC);
    EXPECT_EQ(Finish(), 0);
    EXPECT_EQ(Stored("BACKGROUND"), 1);
    EXPECT_EQ(Stored("PATTERN"), last);
    EXPECT_EQ(Stored("LINECOLOUR"), NUM_LINECOLORS - 1);
}

// A value no list holds, from a damaged profile (one past either end, or
// far off): the keys go to the first or the last choice.
TEST_F(ImageKeys, FromAnUnknownChoiceTheKeysGoToAnEnd) {
    struct Case {
        LONG background, pattern;  // stored
        USHORT kc;                 // with the keys
        LONG wantBackground, wantPattern;
    } cases[] = {
        {NUM_BACKGROUNDS, NUM_PATTERNS, 0, 0, 0},
        {NUM_BACKGROUNDS, NUM_PATTERNS, KC_SHIFT, NUM_BACKGROUNDS - 1, NUM_PATTERNS - 1},
        {-1, -1, 0, 0, 0},
        {-1, -1, KC_SHIFT, NUM_BACKGROUNDS - 1, NUM_PATTERNS - 1},
        {99, 42, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.background) + ", " + std::to_string(c.pattern) + (c.kc ? " back" : ""));
        Store(c.background, c.pattern);
        StartPastAbout();
        Key(0, c.kc ? 'P' : 'p', c.kc);
        Key(0, c.kc ? 'B' : 'b', c.kc);
        EXPECT_EQ(pPrgData->lPattern, c.wantPattern);
        EXPECT_EQ(pPrgData->lBackground, c.wantBackground);
        ExpectImageOnScreen();
        Key(VK_ESC);
        EXPECT_EQ(Finish(), 0);
        EXPECT_EQ(Stored("PATTERN"), c.wantPattern);
        EXPECT_EQ(Stored("BACKGROUND"), c.wantBackground);
    }
}

}  // namespace
