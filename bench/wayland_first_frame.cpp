// The reference for the start-up figure on Wayland: the least a client does
// to fill the screen as the program does, one full-screen toplevel, one
// frame in the desktop colour committed, then it waits to be ended.
#include <algorithm>

#include "wayland_client.h"

int main() {
    kaldovir::bench::WaylandClient c;
    kaldovir::bench::FullScreenWindow w(c);
    if (!w.Ready()) return 1;
    std::fill_n(w.Pels(0), size_t(w.Width()) * size_t(w.Height()), 0x008080u);
    w.Show(0);
    while (wl_display_dispatch(c.display) >= 0) {
    }
    return 0;
}
