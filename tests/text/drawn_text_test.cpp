// Text through the real graphics part, into a window-style space on a surface.
#include <gtest/gtest.h>

#include <memory>

#include "base/surface.h"
#include "gpi/target.h"
#include "pm.h"
#include "text/text.h"

namespace {

// Members are initialised in the order they are declared, so the surface exists before hps is made
// on it. The destructor destroys the space while the surface is still alive.
struct Drawn {
    std::shared_ptr<pm::Surface> shared = std::make_shared<pm::Surface>(120, 30, pm::PixelFormat::Xrgb8888);
    pm::Surface& surface = *shared;
    HPS hps = *pm::gpi::CreateWindowPS(shared, {0, 0}, {0, 0, 120, 30});
    ~Drawn() { GpiDestroyPS(hps); }
    uint32_t At(LONG x, LONG y) const { return pm::RgbFromPel(surface.Format(), surface.PelAt(x, y)); }
    int Count(uint32_t rgb) const {
        int n = 0;
        for (LONG y = 0; y < 30; ++y)
            for (LONG x = 0; x < 120; ++x) n += At(x, y) == rgb;
        return n;
    }
};

TEST(DrawnText, ColoursFollowTheSpacesColourMode) {
    RECTL r{0, 0, 120, 30};
    {
        Drawn d;
        ASSERT_NE(d.hps, NULLHANDLE);
        // In RGB mode the colours passed to WinDrawText are 0xRRGGBB values; the second block
        // leaves this call out and passes CLR_ indices.
        ASSERT_TRUE(GpiCreateLogColorTable(d.hps, 0, LCOLF_RGB, 0, 0, nullptr));
        // The result counts the tilde too: 1 + 13 letters = 14.
        EXPECT_EQ(WinDrawText(d.hps, -1, "~Configuration", &r, 0x000080, 0xCCCCCC,
                              DT_CENTER | DT_VCENTER | DT_MNEMONIC | DT_ERASERECT),
                  14);
        EXPECT_EQ(d.At(0, 0), 0xCCCCCCu);
        EXPECT_EQ(d.At(119, 29), 0xCCCCCCu);
        EXPECT_GT(d.Count(0x000080), 40);
        // Background and text pels must add up to all 3600, so a single blended edge pel fails
        // here.
        EXPECT_EQ(d.Count(0xCCCCCC) + d.Count(0x000080), 120 * 30);  // crisp: no other shades
    }
    {
        Drawn d;  // default colour table: indices
        EXPECT_EQ(WinDrawText(d.hps, -1, "OK", &r, CLR_RED, CLR_WHITE, DT_LEFT | DT_TOP | DT_ERASERECT), 2);
        EXPECT_EQ(d.At(119, 0), 0xFFFFFFu);
        EXPECT_GT(d.Count(0xFF0000), 10);
    }
}

}  // namespace
