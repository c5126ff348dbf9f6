// The reference for the arrow's latency on X11: the least an X client does
// to show a new full-screen frame on a key press, with one copy. A window
// over the whole screen, two frames ready in shared memory (black, pel
// column 1 white in one of them, which is shown first), and on each key
// press the other one put to the window, which the server copies into its
// screen.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <cstdint>
#include <cstring>

int main() {
    Display* x = XOpenDisplay(nullptr);
    if (!x || !XShmQueryExtension(x)) return 1;
    const int screen = DefaultScreen(x), w = DisplayWidth(x, screen), h = DisplayHeight(x, screen);
    XSetWindowAttributes a{};
    a.override_redirect = True;
    a.event_mask = KeyPressMask | ExposureMask;
    const Window window = XCreateWindow(x, RootWindow(x, screen), 0, 0, unsigned(w), unsigned(h), 0, CopyFromParent,
                                        InputOutput, CopyFromParent, CWOverrideRedirect | CWEventMask, &a);
    XShmSegmentInfo shm[2];
    XImage* frames[2];
    for (int i = 0; i < 2; ++i) {
        frames[i] = XShmCreateImage(x, DefaultVisual(x, screen), unsigned(DefaultDepth(x, screen)), ZPixmap, nullptr,
                                    &shm[i], unsigned(w), unsigned(h));
        if (!frames[i] || frames[i]->bits_per_pixel != 32) return 1;
        shm[i].shmid = shmget(IPC_PRIVATE, size_t(frames[i]->bytes_per_line) * size_t(h), IPC_CREAT | 0600);
        if (shm[i].shmid < 0) return 1;
        shm[i].shmaddr = frames[i]->data = static_cast<char*>(shmat(shm[i].shmid, nullptr, 0));
        shm[i].readOnly = False;
        if (!XShmAttach(x, &shm[i])) return 1;
        std::memset(frames[i]->data, 0, size_t(frames[i]->bytes_per_line) * size_t(h));
        for (int y = 0; i == 1 && y < h; ++y) XPutPixel(frames[i], 1, y, 0xFFFFFF);
    }
    XSync(x, False);
    for (XShmSegmentInfo& s : shm) shmctl(s.shmid, IPC_RMID, nullptr);  // gone with the last user
    XMapRaised(x, window);
    GC gc = XCreateGC(x, window, 0, nullptr);
    int shown = 1;  // the white column first, which shows the client is there
    for (;;) {
        XEvent e;
        XNextEvent(x, &e);
        if (e.type == KeyPress)
            shown ^= 1;
        else if (e.type != Expose)
            continue;
        else
            XSetInputFocus(x, window, RevertToParent, CurrentTime);
        XShmPutImage(x, window, gc, frames[shown], 0, 0, 0, 0, unsigned(w), unsigned(h), False);
        XSync(x, False);
    }
}
