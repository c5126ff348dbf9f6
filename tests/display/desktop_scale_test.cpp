// The scale an X11 desktop tells its programs: GDK_SCALE where set, else
// Xft.dpi in the resource manager's string, 96 dots per inch a scale of 1.
#include <gtest/gtest.h>

#include "display/sdl/desktop_scale.h"

namespace {

TEST(DesktopScale, FromGdkScaleElseXftDpiRoundedDown) {
    const struct {
        const char* resources;
        const char* gdkScale;
        int scale;
    } cases[] = {
        {nullptr, nullptr, 1},
        {"Xft.dpi:\t96\n", nullptr, 1},
        {"Xft.dpi:\t192\n", nullptr, 2},
        {"Xft.antialias:\t1\nXft.dpi:\t288\nXft.hinting:\t1\n", nullptr, 3},
        {"Xft.dpi: 144", nullptr, 1},  // 1.5: whole pels only
        {"Xft.dpi:\t191.9\n", nullptr, 1},
        {"Xft.dpi:\t72\n", nullptr, 1},
        {"Xft.dpi:\t9600\n", nullptr, 1},  // beyond any screen: not taken
        {"Xcursor.size:\t192\n", nullptr, 1},
        {"Xft.dpi:\t96\n", "2", 2},
        {"Xft.dpi:\t192\n", "1", 1},
        {"Xft.dpi:\t192\n", "", 2},
        {"Xft.dpi:\t192\n", "two", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.resources ? c.resources : "(none)") + " GDK_SCALE " + (c.gdkScale ? c.gdkScale : "unset"));
        EXPECT_EQ(pm::display::DesktopScale(c.resources, c.gdkScale), c.scale);
    }
}

}  // namespace
