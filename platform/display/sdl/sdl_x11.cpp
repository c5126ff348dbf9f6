/*
 * Works on the X connection SDL opened for a window: places, maps and unmaps the window, asks
 * RandR about the outputs and reads the screen back to compare pels. The link borrows that
 * connection and neither opens nor closes it. When it breaks, Xlib calls OnBroken, which sets
 * lost_; the methods that send requests test that flag first, Compare through Place, and give up
 * with an empty or failed result. RandrOutputs also comes in a form that needs no window and opens
 * a connection of its own.
 */
#include "display/sdl/sdl_x11.h"
#include "display/sdl/desktop_scale.h"

#include <SDL_syswm.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xrandr.h>
#include <X11/extensions/scrnsaver.h>
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <memory>
#include <vector>

namespace pm::display {

namespace {

int QuietIOError(::Display*) { return 0; }

// The predicate for XCheckIfEvent in Map: events it turns down stay queued in their order, so SDL
// still gets them.
Bool IsMapNotify(::Display*, XEvent* e, XPointer window) {
    return e->type == MapNotify && e->xmap.window == *reinterpret_cast<Window*>(window);
}

// Makes an Xrandr free function a deleter, so the early return and the continue in RandrOutputs
// release what was fetched.
template <typename T, void (*Free)(T*)>
struct XrrFree {
    void operator()(T* p) const { Free(p); }
};
using ScreenResources = std::unique_ptr<XRRScreenResources, XrrFree<XRRScreenResources, XRRFreeScreenResources>>;
using CrtcInfo = std::unique_ptr<XRRCrtcInfo, XrrFree<XRRCrtcInfo, XRRFreeCrtcInfo>>;
using OutputInfo = std::unique_ptr<XRROutputInfo, XrrFree<XRROutputInfo, XRRFreeOutputInfo>>;

}  // namespace

// The handler belongs to the whole process, so one call is enough however many links are made.
void QuietXlibIOErrors() {
    static std::once_flag once;
    std::call_once(once, [] { XSetIOErrorHandler(QuietIOError); });
}

std::unique_ptr<X11Link> X11Link::Of(SDL_Window* window) {
    SDL_SysWMinfo info;
    // SDL reads this version to learn which layout of the struct the caller was built with, so it
    // has to be filled in before the call.
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return nullptr;
    return std::unique_ptr<X11Link>(new X11Link(info.info.x11.display, info.info.x11.window));
}

X11Link::X11Link(_XDisplay* display, unsigned long window)
    : display_(display), window_(window), name_(DisplayString(display)) {
    // Instead of ending the process: the driver hears of it and the program
    // ends the way it always does, keeping the user's choice.
    QuietXlibIOErrors();
    // With this handler in place Xlib returns to the caller after a break instead of exiting; the
    // call that was under way then fails and lost_ is already set.
    XSetIOErrorExitHandler(display_, &X11Link::OnBroken, this);
    // Told when an output changes under the window. Asked for on the window,
    // not the root: SDL has asked there already on the same connection,
    // and the server keeps a client's first choice of events for a window.
    int errors;
    // Told when another window covers or uncovers this one, too.
    XWindowAttributes a;
    // XSelectInput replaces this client's whole mask for the window, so the new bit is added to
    // the mask in force; passing it alone would stop the events SDL selected.
    if (XGetWindowAttributes(display_, window_, &a))
        XSelectInput(display_, window_, a.your_event_mask | VisibilityChangeMask);
    if (XRRQueryExtension(display_, &randrEvents_, &errors))
        XRRSelectInput(display_, window_, RRScreenChangeNotifyMask | RRCrtcChangeNotifyMask | RROutputChangeNotifyMask);
    else
        randrEvents_ = -1;
}

X11Link::~X11Link() {
    // Puts Xlib's default back, since the handler holds a pointer to this object. A lost or closed
    // connection must not be touched, not even for this.
    if (!lost_ && !closed_) XSetIOErrorExitHandler(display_, nullptr, nullptr);
}

void X11Link::OnBroken(_XDisplay*, void* self) { static_cast<X11Link*>(self)->lost_ = true; }

int X11Link::Fd() const { return ConnectionNumber(display_); }

// Reads without flushing requests or removing events: they stay queued for SDL. A break met while
// reading runs OnBroken before this returns.
void X11Link::Read() {
    if (!lost_) XEventsQueued(display_, QueuedAfterReading);
}

// Gives -1 when the connection is lost or the window cannot be queried, as 0 is a valid screen
// number.
int X11Link::Screen() const {
    XWindowAttributes a;
    if (lost_ || !XGetWindowAttributes(display_, window_, &a)) return -1;
    return XScreenNumberOfScreen(a.screen);
}

int X11Link::Depth() const {
    XWindowAttributes a;
    if (lost_ || !XGetWindowAttributes(display_, window_, &a)) return 0;
    return a.depth;
}

// Xlib keeps the resource string from the time the connection was opened, so this asks nothing of
// the server and does not see later changes.
int X11Link::DesktopScale() const {
    return display::DesktopScale(XResourceManagerString(display_), std::getenv("GDK_SCALE"));
}

// The attributes give a position relative to the parent, which may be a window manager's frame, so
// the window's own corner (0, 0) is translated to the root instead. On false the four outputs must
// not be used.
bool X11Link::Place(int* x, int* y, int* w, int* h) const {
    XWindowAttributes a;
    if (lost_ || !XGetWindowAttributes(display_, window_, &a)) return false;
    Window child;
    if (!XTranslateCoordinates(display_, window_, a.root, 0, 0, x, y, &child)) return false;
    *w = a.width;
    *h = a.height;
    return true;
}

std::vector<OutputTransform> RandrOutputs(_XDisplay* display, unsigned long root) {
    int event, error, major = 0, minor = 0;
    // Folds the version into one number: 1.2 gives 102 and is turned down, 1.3 gives 103 and
    // passes. The calls for current resources and for transforms need 1.3.
    if (!XRRQueryExtension(display, &event, &error) || !XRRQueryVersion(display, &major, &minor) ||
        major * 100 + minor < 103)
        return {};
    const ScreenResources resources(XRRGetScreenResourcesCurrent(display, root));
    if (!resources) return {};
    std::vector<OutputTransform> lit;
    for (int c = 0; c < resources->ncrtc; ++c) {
        const CrtcInfo crtc(XRRGetCrtcInfo(display, resources.get(), resources->crtcs[c]));
        // A CRTC without a mode or an output lights nothing.
        if (!crtc || crtc->mode == None || crtc->noutput == 0) continue;
        OutputTransform o;
        // Where several outputs mirror one CRTC, the first stands for them all.
        const OutputInfo output(XRRGetOutputInfo(display, resources.get(), crtc->outputs[0]));
        o.output = output ? output->name : "?";
        o.x = crtc->x;
        o.y = crtc->y;
        o.rotation = crtc->rotation;
        // The mode's size is the one before rotation: a 1920x1080 mode turned by 90 degrees is
        // still 1920 wide here, though the CRTC covers 1080 columns of the screen.
        for (int m = 0; m < resources->nmode; ++m)
            if (resources->modes[m].id == crtc->mode) {
                o.modeWidth = int(resources->modes[m].width);
                o.modeHeight = int(resources->modes[m].height);
            }
        XRRCrtcTransformAttributes* transform = nullptr;
        if (XRRGetCrtcTransform(display, resources->crtcs[c], &transform) && transform) {
            // Row by row: i = 5 is row 1, column 2. The entries are 16.16 fixed point, so 0x18000
            // becomes 1.5.
            for (int i = 0; i < 9; ++i)
                o.matrix[size_t(i)] = XFixedToDouble(transform->currentTransform.matrix[i / 3][i % 3]);
            XFree(transform);
        }
        lit.push_back(std::move(o));
    }
    return lit;
}

std::vector<OutputTransform> RandrOutputs() {
    ::Display* display = XOpenDisplay(nullptr);
    if (!display) return {};
    std::vector<OutputTransform> all;
    for (int screen = 0; screen < ScreenCount(display); ++screen)
        for (OutputTransform& o : RandrOutputs(display, RootWindow(display, screen))) all.push_back(std::move(o));
    XCloseDisplay(display);
    return all;
}

// The pointer found leads into the local list, so the entry is copied out before the list goes.
// Without a match out keeps its old value.
bool X11Link::OutputAt(int x, int y, OutputTransform* out) const {
    XWindowAttributes a;
    if (lost_ || !XGetWindowAttributes(display_, window_, &a)) return false;
    const std::vector<OutputTransform> outputs = RandrOutputs(display_, a.root);
    const OutputTransform* there = OutputCalled(outputs, {}, x, y);
    if (there) *out = *there;
    return there != nullptr;
}

// RandR's events are numbered from the base the server gave: with base 89 these are 89 and 90.
// RRNotify carries both the CRTC and the output changes asked for in the constructor.
bool X11Link::OutputsChanged(const XEvent& event) const {
    return randrEvents_ >= 0 &&
           (event.type == randrEvents_ + RRScreenChangeNotify || event.type == randrEvents_ + RRNotify);
}

// XClassHint wants writable strings, hence the two copies; instance and class get the same name.
void X11Link::SetClass(const std::string& name) {
    if (lost_ || name.empty()) return;
    std::string instance = name, kind = name;
    XClassHint hint{instance.data(), kind.data()};
    XSetClassHint(display_, window_, &hint);
}

void X11Link::Map(int ms) {
    if (lost_) return;
    XMapRaised(display_, window_);
    XFlush(display_);
    Window window = window_;
    XEvent e;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    // The queue is looked at before the clock, so a MapNotify already there counts even when ms is
    // 0.
    while (!lost_ && !XCheckIfEvent(display_, &e, IsMapNotify, reinterpret_cast<XPointer>(&window)) &&
           std::chrono::steady_clock::now() < deadline) {
        pollfd connection{ConnectionNumber(display_), POLLIN, 0};
        // Sleeps at most 10 ms at a time, so the deadline and lost_ are looked at again even if
        // nothing arrives.
        poll(&connection, 1, 10);
        Read();
    }
}

void X11Link::SuspendScreenSaver() {
    int event, error, major = 0, minor = 0;
    // Suspending came with version 1.1 of the extension, 101 here.
    if (lost_ || !XScreenSaverQueryExtension(display_, &event, &error) ||
        !XScreenSaverQueryVersion(display_, &major, &minor) || major * 100 + minor < 101)
        return;
    XScreenSaverSuspend(display_, True);
    XFlush(display_);
}

void X11Link::MoveTo(int x, int y) {
    if (lost_) return;
    XMoveWindow(display_, window_, x, y);
    // A round trip: it returns once the server has processed the move, or the connection broke.
    XSync(display_, False);
}

void X11Link::Unmap() {
    if (lost_) return;
    XUnmapWindow(display_, window_);
    XSync(display_, False);
}

// Either problem says why no comparison was made, or differing counts the unequal pels and box
// encloses them.
Verification X11Link::Compare(const SDL_Surface& presented) const {
    Verification result;
    result.width = presented.w;
    result.height = presented.h;
    int x, y, w, h;
    if (!Place(&x, &y, &w, &h)) {
        result.problem = "the window's place on the screen cannot be read";
        return result;
    }
    XWindowAttributes a;
    XGetWindowAttributes(display_, window_, &a);
    // Under a compositing manager the root holds no window's pels.
    const std::string manager = "_NET_WM_CM_S" + std::to_string(XScreenNumberOfScreen(a.screen));
    if (XGetSelectionOwner(display_, XInternAtom(display_, manager.c_str(), False)) != None) {
        result.problem = "a compositing manager draws the screen, so it cannot be read back";
        return result;
    }
    // The root, not the window: what the screen shows there, whoever drew it.
    XImage* image = XGetImage(display_, a.root, x, y, unsigned(w), unsigned(h), AllPlanes, ZPixmap);
    if (!image) {
        result.problem = "the screen cannot be read back (is the window off the screen?)";
        return result;
    }
    const int bytes = presented.format->BytesPerPixel;
    // Only colour bits count: the unused byte of a 32-bit pel may differ between screen and
    // surface without being seen.
    const Uint32 mask = presented.format->Rmask | presented.format->Gmask | presented.format->Bmask;
    // The loops below index both images with the same row, column and pel size, so these must
    // agree first.
    if (image->bits_per_pixel != bytes * 8 || w != presented.w || h != presented.h) {
        result.problem = "the screen holds " + std::to_string(image->bits_per_pixel) + "-bit pels in " +
                         std::to_string(w) + "x" + std::to_string(h) + ", the window " +
                         std::to_string(bytes * 8) + "-bit pels in " + std::to_string(presented.w) + "x" +
                         std::to_string(presented.h);
        XDestroyImage(image);
        return result;
    }
    // Starts as an inside-out box that the first differing pel sets on all sides. With h = 1080,
    // differing rows 10 to 19 and columns 5 to 7 end as xLeft 5, yBottom 1060, xRight 8, yTop
    // 1070.
    LONG left = w, right = -1, top = h, bottom = -1;
    for (int row = 0; row < h; ++row) {
        const auto* shown = reinterpret_cast<const uint8_t*>(image->data) + size_t(row) * image->bytes_per_line;
        const auto* given = static_cast<const uint8_t*>(presented.pixels) + size_t(row) * presented.pitch;
        if (std::memcmp(shown, given, size_t(w) * bytes) == 0) continue;  // most rows, when all is well
        for (int col = 0; col < w; ++col) {
            // Cleared first because a pel of fewer than four bytes fills only part of them.
            Uint32 a = 0, b = 0;
            std::memcpy(&a, shown + size_t(col) * bytes, bytes);
            std::memcpy(&b, given + size_t(col) * bytes, bytes);
            if (((a ^ b) & mask) == 0) continue;
            ++result.differing;
            left = std::min<LONG>(left, col);
            right = std::max<LONG>(right, col);
            top = std::min<LONG>(top, row);
            bottom = std::max<LONG>(bottom, row);
        }
    }
    XDestroyImage(image);
    // Rows counted from the bottom, as the desktop counts them.
    if (result.differing) result.box = RECTL{left, h - 1 - bottom, right + 1, h - top};
    return result;
}

}  // namespace pm::display
