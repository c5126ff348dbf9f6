// The keys of the main window that move the image or change it, seen on the
// composed screen.
#include "app_fixture.h"

namespace {

class ImageKeys : public AppScenario {
protected:
    void StartPastAbout(LONG cx = 160, LONG cy = 120) {
        Start(cx, cy);
        Key(VK_NEWLINE);
        ASSERT_NE(hwndc1, NULLHANDLE);
    }

    // The client's lower-left corner in screen pels.
    POINTL ClientCorner() const {
        POINTL corner = {0, 0};
        WinMapWindowPoints(hwndc1, HWND_DESKTOP, &corner, 1);
        return corner;
    }
};

// From a fresh start each arrow moves the whole picture by exactly one pel
// its way: every screen pel the image still covers shows what the pel one
// step back showed before.
TEST_F(ImageKeys, FirstPressOfEachArrowMovesTheImageOnePelItsWay) {
    struct Case {
        USHORT vk;
        LONG dx, dy;
    } cases[] = {{VK_RIGHT, 1, 0}, {VK_LEFT, -1, 0}, {VK_UP, 0, 1}, {VK_DOWN, 0, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.vk);
        Store(2, 3);  // circles on red: no two neighbouring shifts look alike
        StartPastAbout();
        EXPECT_EQ(ClientCorner().x, 0);
        EXPECT_EQ(ClientCorner().y, 0);
        pm::Surface before = display_->Screenshot();
        Key(c.vk);
        pm::Surface after = display_->Screenshot();
        EXPECT_EQ(ClientCorner().x, c.dx);
        EXPECT_EQ(ClientCorner().y, c.dy);
        LONG cx = before.Width(), cy = before.Height();
        for (LONG y = std::max(0L, long(c.dy)); y < std::min(cy, cy + c.dy); ++y)
            for (LONG x = std::max(0L, long(c.dx)); x < std::min(cx, cx + c.dx); ++x)
                ASSERT_EQ(after.PelAt(x, y), before.PelAt(x - c.dx, y - c.dy)) << "at " << x << "," << y;
        Key(VK_ESC);
        EXPECT_EQ(Finish(), 0);
    }
}

}  // namespace
