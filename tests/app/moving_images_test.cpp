// Motion and Flicker on the display's frame clock, stepped by hand: one step
// a frame shown, each screen against the model; frames asked for only while
// the image moves.
#include "app_fixture.h"
#include "ui/ui.h"

namespace {

class MovingImages : public AppScenario {
protected:
    void StartPastAbout(std::vector<std::string> args, LONG cx = 320, LONG cy = 240) {
        Start(cx, cy, pm::PixelFormat::Xrgb8888, std::move(args));
        PastAbout();
        ASSERT_NE(hwndc1, NULLHANDLE);
    }
    // The frame the program asked for is shown; false when it asked for none.
    bool Frame() {
        if (!display_->StepFrame()) return false;
        Idle();
        return true;
    }
    void ExpectImage(const model::Image& image, const std::string& what) {
        ExpectScreen(model::Screen(cx_, cy_).MainWindow(image, 0, 0), what);
    }
};

// Eight pels a frame from half way, Up and Down a pel more or less, round
// the screen and in again from the left; the next image asks for no frames.
TEST_F(MovingImages, MotionMovesItsSpeedEachFrameShown) {
    StartPastAbout({"--pattern", "Motion", "--background", "4", "--line-colour", "1"}, 120, 90);
    model::Image image{120, 90, 4, PATTERN_MOTION, 1};
    ExpectImage(image, "frame 0");
    LONG speed = 8;
    for (int frame = 1; frame <= 40; ++frame) {  // the block's way across is 122 pels: round it
        SCOPED_TRACE("frame " + std::to_string(frame));
        if (frame == 10) Key(VK_UP), ++speed;
        if (frame == 20) Key(VK_DOWN), Key(VK_DOWN), speed -= 2;
        image.speed = speed;
        ExpectImage(image, "the speed on the screen");
        ASSERT_TRUE(Frame()) << "a frame asked for";
        image.moved += speed;
        ExpectImage(image, "after the frame");
    }
    Key(0, 'p');
    EXPECT_EQ(pPrgData->lPattern, 0);
    Frame();  // the one asked for before
    EXPECT_FALSE(Frame()) << "no frames for a still image";
    Key(VK_UP);
    EXPECT_EQ(pPrgData->yClient, 1) << "Up moves the image again";
}

// Still under its warning until Space; then the phases swap each frame
// shown, every second one with Up; Enter stops it, and so does leaving it.
TEST_F(MovingImages, FlickerFlashesOnlyOnceAskedAndAtItsRate) {
    StartPastAbout({"--pattern", "Flicker"});
    model::Image image{320, 240, 0, PATTERN_FLICKER};
    ExpectImage(image, "still");
    EXPECT_FALSE(Frame()) << "no frames before it is asked to flash";
    Key(VK_SPACE);
    image.flashing = true;
    ExpectImage(image, "started, phase 0");
    for (LONG phase : {1, 0, 1}) {
        ASSERT_TRUE(Frame());
        image.phase = phase;
        ExpectImage(image, "phase " + std::to_string(phase));
    }
    Key(VK_UP);  // two frames a phase: frame 3 lies in the second phase
    image.flickerFrames = 2;
    image.phase = 1;
    ExpectImage(image, "two frames a phase");
    for (LONG phase : {0, 0, 1, 1, 0}) {
        ASSERT_TRUE(Frame());
        image.phase = phase;
        ExpectImage(image, "two frames a phase, phase " + std::to_string(phase));
    }
    Key(VK_NEWLINE);
    image.flashing = false;
    image.phase = 0;
    ExpectImage(image, "stopped");
    Frame();
    EXPECT_FALSE(Frame()) << "stopped: no more frames";
    Key(VK_SPACE);
    Key(0, 'P', KC_SHIFT);
    Key(0, 'p');
    image.flashing = false;
    ExpectImage(image, "back on Flicker: still again");
    Frame();
    EXPECT_FALSE(Frame());
}

// Tab blinks the whole screen instead, at the same count and pace, still
// until asked; Tab and Shift+Tab switch while it runs; leaving Flicker stops
// it but keeps the mode; elsewhere Tab does nothing.
TEST_F(MovingImages, TabSwitchesFlickerBetweenInversionAndBlink) {
    StartPastAbout({"--pattern", "Flicker", "--background", "6", "--line-colour", "4"});
    model::Image image{320, 240, 6, PATTERN_FLICKER, 4};
    Key(VK_TAB);
    image.blink = true;
    ExpectImage(image, "blink, still");
    EXPECT_FALSE(Frame()) << "no frames before it is asked to flash";
    Key(VK_SPACE);
    image.flashing = true;
    for (LONG phase : {0, 1, 0, 1}) {
        image.phase = phase;
        ExpectImage(image, "blinking, phase " + std::to_string(phase));
        ASSERT_TRUE(Frame());
    }
    Key(VK_UP);  // frame 4 of two a phase lies in the first phase
    image.flickerFrames = 2;
    image.phase = 0;
    ExpectImage(image, "two frames a phase");
    ASSERT_TRUE(Frame());
    Key(VK_TAB);  // frame 5, still running
    image.blink = false;
    ExpectImage(image, "back to inversion, frame 5");
    ASSERT_TRUE(Frame());
    image.phase = 1;
    ExpectImage(image, "inversion, frame 6");
    Key(VK_BACKTAB);
    image.blink = true;
    ExpectImage(image, "Shift+Tab: blinking, frame 6 as counted");
    Key(0, 'p');
    Key(VK_TAB);  // on Motion
    Key(0, 'P', KC_SHIFT);
    image.flashing = false;
    image.phase = 0;
    ExpectImage(image, "back on Flicker: still, and blinking once started");
    Frame();
    EXPECT_FALSE(Frame());
}

}  // namespace
