// Another client's pels over part of the screen.
//   x_cover X Y WIDTH HEIGHT RRGGBB          a window on top, as a panel would
//                                            be: override-redirect, one colour,
//                                            mapped until the process or the
//                                            server ends
//   x_cover X Y WIDTH HEIGHT RRGGBB WINDOW   the rectangle filled straight into
//                                            that window (its own coordinates),
//                                            which tells the window nothing
// DISPLAY names the server; colours as TrueColor at depth 24.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <cstdio>
#include <cstdlib>

int main(int argc, char* argv[]) {
    if (argc != 6 && argc != 7) {
        std::fprintf(stderr, "usage: x_cover X Y WIDTH HEIGHT RRGGBB [WINDOW]\n");
        return 2;
    }
    Display* x = XOpenDisplay(nullptr);
    if (!x) {
        std::fprintf(stderr, "x_cover: cannot open the display\n");
        return 1;
    }
    const int left = std::atoi(argv[1]), top = std::atoi(argv[2]);
    const unsigned width = unsigned(std::atoi(argv[3])), height = unsigned(std::atoi(argv[4]));
    const unsigned long pel = std::strtoul(argv[5], nullptr, 16);
    if (argc == 7) {
        const Window into = Window(std::strtoul(argv[6], nullptr, 0));
        GC gc = XCreateGC(x, into, 0, nullptr);
        XSetForeground(x, gc, pel);
        XFillRectangle(x, into, gc, left, top, width, height);
        XSync(x, False);
        return 0;
    }
    XSetWindowAttributes a{};
    a.override_redirect = True;
    a.background_pixel = pel;
    Window w = XCreateWindow(x, DefaultRootWindow(x), left, top, width, height, 0, CopyFromParent, InputOutput,
                             CopyFromParent, CWOverrideRedirect | CWBackPixel, &a);
    XMapRaised(x, w);
    XSync(x, False);
    for (XEvent e;;) XNextEvent(x, &e);  // a server that goes ends this one too
}
