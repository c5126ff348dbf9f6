// The X11 connection under an SDL window, where SDL runs on X11: a
// descriptor the driver's wait can watch, the news that the connection broke
// (Xlib's default is to end the process, and some calls on a broken
// connection wait for ever, so nothing may call it after that), the window's
// place on its screen, and the screen's pels read back.
#pragma once

#include <SDL.h>

#include <memory>
#include <string>
#include <vector>

#include "display/display.h"
#include "display/sdl/output_transform.h"

struct _XDisplay;
union _XEvent;

namespace pm::display {

// The outputs RandR (1.3 and later) shows lit on one screen of a display,
// and on every screen of the display DISPLAY names; empty without RandR.
std::vector<OutputTransform> RandrOutputs(_XDisplay* display, unsigned long root);
std::vector<OutputTransform> RandrOutputs();

// Makes Xlib's process-wide handler for a broken connection a quiet one
// (Xlib's own prints and ends the process); the link below ends it for its
// display. Call before SDL opens the display.
void QuietXlibIOErrors();

class X11Link {
public:
    // Null when the window is not an X11 one. A broken connection is Lost
    // from now on.
    static std::unique_ptr<X11Link> Of(SDL_Window* window);
    ~X11Link();
    X11Link(const X11Link&) = delete;
    X11Link& operator=(const X11Link&) = delete;

    int Fd() const;
    bool Lost() const { return lost_; }
    // The display's name (":1") for messages.
    const std::string& Name() const { return name_; }
    // Takes in what arrived on the connection, so that one that broke is Lost.
    void Read();
    // SDL has closed the connection: the link may not touch it any more.
    void Closed() { closed_ = true; }

    // The window's place: the screen of its root and its rectangle there
    // (top-left origin, as X11 has it).
    int Screen() const;
    int Depth() const;
    // The scale the desktop tells its programs to draw at (desktop_scale.h).
    int DesktopScale() const;
    bool Place(int* x, int* y, int* w, int* h) const;
    // How RandR shows the screen on the output whose top-left corner is at
    // (x, y) of the window's screen; false where RandR does not tell (no
    // output there, a server without RandR 1.3).
    bool OutputAt(int x, int y, OutputTransform* out) const;
    // Whether an event says that RandR's outputs changed (a mode, a place, an
    // output turned on or off).
    bool OutputsChanged(const _XEvent& event) const;
    // The window's class (WM_CLASS), which desktops match to a desktop entry;
    // before it is mapped.
    void SetClass(const std::string& name);
    // Maps the window and waits (up to ms) until it is, or the connection
    // broke: SDL's own wait has no limit and never ends on a broken one.
    void Map(int ms);
    // Holds off the screen saver and display power saving while the
    // connection lasts.
    void SuspendScreenSaver();
    // Moves the window to (x, y) of its screen and waits until it is there.
    void MoveTo(int x, int y);
    // Takes the window off the screen and waits until it is off.
    void Unmap();

    // Compares the screen where the window lies with the pels given to it
    // (the window surface: top-down rows in the window's format).
    Verification Compare(const SDL_Surface& presented) const;

private:
    X11Link(_XDisplay* display, unsigned long window);
    static void OnBroken(_XDisplay* display, void* self);

    _XDisplay* const display_;
    const unsigned long window_;
    int randrEvents_ = -1;  // RandR's first event number, -1 without RandR
    bool lost_ = false;
    bool closed_ = false;
    std::string name_;
};

}  // namespace pm::display
