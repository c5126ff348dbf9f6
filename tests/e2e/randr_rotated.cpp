// Preloaded into the program, this makes RandR report every lit CRTC
// rotated by 90 degrees, as a server does after `xrandr --output NAME
// --rotate left` (the servers the tests run, Xvfb and Xorg's dummy driver,
// cannot rotate), once the file that RANDR_ROTATED_AFTER names exists.
// Only the rotation is reported; the screen is left as it is.
#include <X11/extensions/Xrandr.h>
#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>

extern "C" XRRCrtcInfo* XRRGetCrtcInfo(Display* display, XRRScreenResources* resources, RRCrtc crtc) {
    using Real = XRRCrtcInfo* (*)(Display*, XRRScreenResources*, RRCrtc);
    static const Real real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "XRRGetCrtcInfo"));
    XRRCrtcInfo* info = real ? real(display, resources, crtc) : nullptr;
    const char* after = std::getenv("RANDR_ROTATED_AFTER");
    if (info && info->mode != None && after && access(after, F_OK) == 0) info->rotation = RR_Rotate_90;
    return info;
}
