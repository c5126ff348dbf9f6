// The help set-up's failure box as the user meets it on the screen: shown
// once, closed with Enter, after which the call returns null.
#include <atomic>
#include <cstdlib>
#include <thread>

#include "auxiliary/auxiliary.h"
#include "help_fixture.h"
#include "image/png.h"
#include "resources/kaldovir.h"

namespace {

void PressEnter(pm::display::HeadlessDisplay* display) { pm::display::InjectKeystroke(*display, VK_ENTER, '\r'); }

class HelpBox : public HelpFixture {};

TEST_F(HelpBox, MissingLibraryShowsOneBoxClosedByEnter) {
    std::atomic<bool> returned{false};
    int boxes = 0;
    char title[64] = "";
    std::thread user([&] {
        // Each time the screen settles with a box in front, read it and close it.
        while (!returned && display_->WaitIdle(3000)) {
            HWND front = WinQueryActiveWindow(HWND_DESKTOP);
            if (!front || returned) continue;
            if (boxes++ == 0) {
                WinQueryWindowText(front, sizeof title, title);
                if (const char* dir = getenv("KALDOVIR_SHOTS")) {
                    pm::Surface shot = display_->Screenshot();
                    (void)pm::image::WritePng(shot, {0, 0, 640, 480}, std::string(dir) + "/help_box.png");
                }
            }
            PressEnter(display_);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });
    std::string missing = Missing();
    char helpTitle[] = "Kaldovir Help";
    HWND result = InitializeIPF(app_, IDH_MAIN, missing.data(), helpTitle, NULLHANDLE);
    returned = true;
    display_->Wake();
    user.join();

    EXPECT_EQ(result, NULLHANDLE);
    EXPECT_EQ(hwndHelpInstance, NULLHANDLE);
    EXPECT_EQ(boxes, 1);
    EXPECT_STREQ(title, "Help Creation Error");
}

}  // namespace
