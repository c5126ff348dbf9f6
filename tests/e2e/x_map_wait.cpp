// Waits until a top-level window is mapped on the screen, then MS more
// milliseconds, and ends: the moment to do something to a program whose
// window just appeared, measured from the server's own news of it. Prints
// "watching" once the server sends that news, so the program is started
// only then.
//   x_map_wait MS   (DISPLAY names the server; exit 1 after 20 s without a window)
#include <X11/Xlib.h>
#include <poll.h>
#include <time.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char* argv[]) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: x_map_wait MS\n");
        return 2;
    }
    Display* x = XOpenDisplay(nullptr);
    if (!x) {
        std::fprintf(stderr, "x_map_wait: cannot open the display\n");
        return 1;
    }
    XSelectInput(x, DefaultRootWindow(x), SubstructureNotifyMask);
    XSync(x, False);
    std::printf("watching\n");
    std::fflush(stdout);
    for (int waited = 0; waited < 20000;) {
        while (XPending(x)) {
            XEvent e;
            XNextEvent(x, &e);
            if (e.type != MapNotify || e.xmap.override_redirect) continue;
            const long ms = std::atol(argv[1]);
            const timespec pause{ms / 1000, (ms % 1000) * 1000000};
            nanosleep(&pause, nullptr);
            return 0;
        }
        pollfd fd{ConnectionNumber(x), POLLIN, 0};
        poll(&fd, 1, 100);
        waited += 100;
    }
    return 1;
}
