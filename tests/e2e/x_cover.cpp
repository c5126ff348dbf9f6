// Another client's window over part of the screen, as a panel on top would
// be: override-redirect, one colour, mapped until the process or the server
// ends.
//   x_cover X Y WIDTH HEIGHT RRGGBB   (DISPLAY names the server)
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <cstdio>
#include <cstdlib>

int main(int argc, char* argv[]) {
    if (argc != 6) {
        std::fprintf(stderr, "usage: x_cover X Y WIDTH HEIGHT RRGGBB\n");
        return 2;
    }
    Display* x = XOpenDisplay(nullptr);
    if (!x) {
        std::fprintf(stderr, "x_cover: cannot open the display\n");
        return 1;
    }
    XSetWindowAttributes a{};
    a.override_redirect = True;
    a.background_pixel = std::strtoul(argv[5], nullptr, 16);  // TrueColor at depth 24
    Window w = XCreateWindow(x, DefaultRootWindow(x), std::atoi(argv[1]), std::atoi(argv[2]),
                             unsigned(std::atoi(argv[3])), unsigned(std::atoi(argv[4])), 0, CopyFromParent,
                             InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixel, &a);
    XMapRaised(x, w);
    XSync(x, False);
    for (XEvent e;;) XNextEvent(x, &e);  // a server that goes ends this one too
}
