// The quick keys of the main window that change the image, seen on the
// composed screen.
#include "app_fixture.h"
#include "gpi/target.h"

namespace {

class ImageKeys : public AppScenario {
protected:
    void StartPastAbout(LONG cx = 160, LONG cy = 120) {
        Start(cx, cy);
        Key(VK_NEWLINE);
        ASSERT_NE(hwndc1, NULLHANDLE);
    }

    // The screen shows the image: against the model where it has one,
    // else against the canvas as it is now, pel for pel.
    void ExpectImageOnScreen() {
        if (pPrgData->lPattern < 8) {
            ExpectScreen(Showing(pPrgData->lBackground, pPrgData->lPattern), "the image");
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

// P and B step the pattern and the background as the spin buttons do,
// wrapping at both ends, the image redrawn at once; the choice is saved.
TEST_F(ImageKeys, PAndBStepThroughPatternsAndBackgroundsWithShiftBack) {
    Store(0, 3);  // Circle 1 on Black
    StartPastAbout();
    struct Step {
        USHORT ch, kc;
        LONG background, pattern;
    } steps[] = {
        {'p', 0, 0, 4},
        {'P', KC_SHIFT, 0, 3},
        {'P', 0, 0, 4},  // with Caps Lock: Shift decides, not the letter's case
        {'p', 0, 0, 5},
        {'p', 0, 0, 6},
        {'p', 0, 0, 7},
        {'p', 0, 0, 8},
        {'p', 0, 0, 9},
        {'p', 0, 0, 0},  // past the last: None
        {'P', KC_SHIFT, 0, 9},
        {'B', KC_SHIFT, 4, 9},  // before Black: Blue
        {'b', 0, 0, 9},
        {'b', 0, 1, 9},
        {'p', KC_CTRL, 1, 9},  // with Ctrl or Alt the letters are not ours
        {'B', KC_SHIFT | KC_ALT, 1, 9},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(std::string(1, char(s.ch)) + " flags " + std::to_string(s.kc));
        Key(0, s.ch, s.kc);
        EXPECT_EQ(pPrgData->lBackground, s.background);
        EXPECT_EQ(pPrgData->lPattern, s.pattern);
        ExpectImageOnScreen();
    }
    Key(VK_ESC);
    EXPECT_EQ(Finish(), 0);
    EXPECT_EQ(Stored("BACKGROUND"), 1);
    EXPECT_EQ(Stored("PATTERN"), 9);
}

// A value no list holds, from a damaged profile: the keys go to the first
// or the last choice.
TEST_F(ImageKeys, FromAnUnknownChoiceTheKeysGoToAnEnd) {
    Store(7, 42);
    StartPastAbout();
    Key(0, 'p');
    EXPECT_EQ(pPrgData->lPattern, 0);
    Key(0, 'B', KC_SHIFT);
    EXPECT_EQ(pPrgData->lBackground, 4);
    ExpectImageOnScreen();
}

}  // namespace
