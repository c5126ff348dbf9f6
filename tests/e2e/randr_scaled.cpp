// Preloaded into the program, this makes every RandR output report a
// scale of 2x2, as a server does after `xrandr --output NAME --scale 2x2`
// (the servers the tests run, Xvfb and Xorg's dummy driver, refuse CRTC
// transforms). Only the transform is reported; the screen is left as it is.
#include <X11/extensions/Xrandr.h>

#include <cstdlib>

extern "C" Status XRRGetCrtcTransform(Display*, RRCrtc, XRRCrtcTransformAttributes** attributes) {
    auto* a = static_cast<XRRCrtcTransformAttributes*>(std::calloc(1, sizeof(XRRCrtcTransformAttributes)));
    if (!a) return 0;
    a->currentTransform.matrix[0][0] = XDoubleToFixed(2);
    a->currentTransform.matrix[1][1] = XDoubleToFixed(2);
    a->currentTransform.matrix[2][2] = XDoubleToFixed(1);
    a->pendingTransform = a->currentTransform;
    *attributes = a;  // the caller frees it with XFree, as Xlib's own
    return 1;
}
