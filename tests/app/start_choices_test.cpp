// The window started on a choice of the command line, and the slideshow:
// what the screen shows and what is saved.
#include <chrono>
#include <thread>

#include "app_fixture.h"

namespace {

using Clock = std::chrono::steady_clock;

class StartChoices : public AppScenario {
protected:
    void StartPastAbout(std::vector<std::string> args) {
        Start(320, 240, pm::PixelFormat::Xrgb8888, std::move(args));
        pastAbout_ = Clock::now();  // the window's timers start once the About box has closed
        Key(VK_NEWLINE);
        ASSERT_NE(hwndc1, NULLHANDLE);
    }
    bool Shows(LONG background, LONG pattern) const {
        return model::Differences(Showing(background, pattern), display_->Screenshot()).empty();
    }
    // Waits until the screen shows the pattern, up to a generous time.
    Clock::duration UntilShown(LONG background, LONG pattern) {
        const auto start = Clock::now();
        while (!Shows(background, pattern) && Clock::now() - start < std::chrono::seconds(20))
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_TRUE(Shows(background, pattern)) << "pattern " << pattern << " never showed";
        return Clock::now() - start;
    }
    Clock::time_point pastAbout_;
};

// Shown from the start, but what is stored stays: none of them was the
// user's choice in this run.
TEST_F(StartChoices, ShowTheChoiceAndKeepWhatIsStored) {
    Store(2, 3);
    StartPastAbout({"--pattern", "Geometry", "--background", "Grey 25 %", "--line-colour", "red"});
    ExpectScreen(Showing(6, 10, 3), "the image the command line chose");
    Key(VK_ESC);
    EXPECT_EQ(Finish(), 0);
    EXPECT_EQ(Stored("BACKGROUND"), 2);
    EXPECT_EQ(Stored("PATTERN"), 3);
    EXPECT_EQ(Stored("LINECOLOUR"), -99);
}

// A choice the user changes afterwards is saved, the others stay.
TEST_F(StartChoices, AChoiceChangedAfterwardsIsSaved) {
    Store(2, 3);
    StartPastAbout({"--pattern", "5", "--background", "1"});
    Key(0, 'p');
    Key(0, 'c');
    ExpectScreen(Showing(1, 6, 1), "the changed image");
    Key(VK_ESC);
    EXPECT_EQ(Finish(), 0);
    EXPECT_EQ(Stored("PATTERN"), 6);
    EXPECT_EQ(Stored("BACKGROUND"), 2);
    EXPECT_EQ(Stored("LINECOLOUR"), 1);
}

// --cycle 1: the next image after a second, and the next; a key stops it
// and does nothing else; S starts it again; what it showed is not saved.
TEST_F(StartChoices, SlideshowStepsEverySecondUntilAKey) {
    Store(0, 3);
    StartPastAbout({"--cycle", "1"});
    UntilShown(0, 4);
    EXPECT_GE(Clock::now() - pastAbout_, std::chrono::seconds(1));
    // observed up to a poll late, the next step comes a second after this one
    EXPECT_GE(UntilShown(0, 5), std::chrono::milliseconds(900));
    Key(0, 'b');  // stops it, and is not a B
    EXPECT_FALSE(pPrgData->fSlideshow);
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    Idle();
    ExpectScreen(Showing(0, 5), "still the image it stopped on");
    Key(0, 's');
    EXPECT_GE(UntilShown(0, 6), std::chrono::milliseconds(900));
    Key(VK_ESC);  // stops it and quits
    EXPECT_EQ(Finish(), 0);
    EXPECT_EQ(Stored("PATTERN"), 3);
}

}  // namespace
