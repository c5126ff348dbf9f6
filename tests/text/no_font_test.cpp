// Runs alone in its process: the font is loaded once per process.
#include <gtest/gtest.h>

#include <string>

#include "fake_space.h"
#include "text/text.h"

TEST(NoFont, TextCallsAreSafeAndMetricsStillUsable) {
    const pm::Result<void> loaded = pm::text::InitFromFile("/nonexistent/font.ttf");
    ASSERT_FALSE(loaded);
    EXPECT_NE(loaded.Error().message.find("install fonts-dejavu-core"), std::string::npos) << loaded.Error().message;
    // Init repeats the failure of InitFromFile even where a usable font is installed, since
    // loading is tried once only.
    EXPECT_FALSE(pm::text::Init());  // the first result stands

    // Code that sizes things from the metrics must not get zero, even without a font.
    EXPECT_GT(pm::text::Metrics().avgCharWidth, 0);
    EXPECT_GT(pm::text::Metrics().height, 0);
    EXPECT_EQ(pm::text::TextWidth("~Exit"), 0);

    ResetSpace(20, 20, 0xFFFFFF);
    RECTL r{0, 0, 20, 20};
    // DT_ERASERECT is set, yet without a font the call still returns 0 and blends no mask.
    EXPECT_EQ(WinDrawText(kFakeSpace, -1, "x", &r, 0, 0, DT_ERASERECT | DT_MNEMONIC), 0);
    EXPECT_EQ(WinDrawText(kFakeSpace, -1, "x", &r, 0, 0, DT_QUERYEXTENT), 0);
    EXPECT_EQ(Space().blends, 0);
}
