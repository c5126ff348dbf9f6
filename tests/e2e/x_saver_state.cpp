// What the X screen saver extension says of the screen saver now: "off"
// (not active), "on" (the screen is blanked or shows the saver) or
// "disabled".
//   x_saver_state   (DISPLAY names the server)
#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>

#include <cstdio>

int main() {
    Display* x = XOpenDisplay(nullptr);
    if (!x) {
        std::fprintf(stderr, "x_saver_state: cannot open the display\n");
        return 1;
    }
    int event, error;
    XScreenSaverInfo* info = XScreenSaverAllocInfo();
    if (!XScreenSaverQueryExtension(x, &event, &error) || !info ||
        !XScreenSaverQueryInfo(x, DefaultRootWindow(x), info)) {
        std::fprintf(stderr, "x_saver_state: no screen saver extension\n");
        return 1;
    }
    std::puts(info->state == ScreenSaverOn ? "on" : info->state == ScreenSaverOff ? "off" : "disabled");
    XFree(info);
    XCloseDisplay(x);
}
