// The real screen behind the desktop, and what a driver must do for it.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "base/surface.h"
#include "pm.h"
#include "pmhost.h"

namespace pm::display {

// Input as the host delivers it, already in the system's terms:
// virtual keys VK_*, characters, screen coordinates with the origin at the
// lower-left pel.
struct Event {
    enum class Kind : uint8_t {
        Key,         // key press, repeat or release
        Button,      // mouse button press or release
        Motion,      // pointer moved
        Close,       // the host asks the active window to close (window manager, Alt+F4)
        Minimize,    // the host minimised the window
        Restore,     // the host restored it
        Repaint,     // the host lost what was shown: every pel must be composed again
        Quit,        // the host ends the session without asking (WM_QUIT for every queue)
        Terminate,   // the host asks the program to end (SIGTERM, SIGINT, SIGHUP)
        Lost,        // the display is gone, or shows the screen where it must not; Failure() says why
        Frame,       // the frame asked for with RequestFrame (below) is shown
    };
    Kind kind = Kind::Motion;
    // Key
    bool down = false;      // press or repeat; false for release
    bool repeat = false;    // a repeated press of a held key
    USHORT vk = 0;          // VK_*, 0 for a key without one
    USHORT ch = 0;          // character, 0 for none
    UCHAR scan = 0;         // scan code
    USHORT kc = 0;          // KC_SHIFT / KC_CTRL / KC_ALT held
    // Button and Motion
    int button = 0;         // 1 left, 2 right, 3 middle
    LONG x = 0, y = 0;      // screen position, origin lower-left
    // Frame
    uint64_t sequence = 0;  // the display's refresh count where it tells one (X11 Present's MSC), else its frames
};

// What reading the screen back found (the host's type).
using Verification = host::ReadBack;

class Display {
public:
    virtual ~Display() = default;

    // Native size in physical pixels and the pixel format; fixed while open.
    virtual LONG Width() const = 0;
    virtual LONG Height() const = 0;
    virtual PixelFormat Format() const = 0;

    // What the host tells of the monitor shown: the whole-number scale its
    // desktop draws its own windows at (1 where it scales nothing; a
    // fraction rounded down), and the refresh rate in mHz (0 where it does
    // not say). Fixed while open.
    struct ShownAs {
        int scale = 1;
        int refreshMilliHz = 0;
    };
    virtual ShownAs Shown() const { return {}; }

    // A frame is composed straight into the driver's memory:
    //   PelView screen = d.BeginFrame(damage);  ... write the damaged pels ...
    //   d.Present(damage);
    // BeginFrame hands out the memory shown next, Width() x Height() in
    // Format(), valid until Present. What is outside the damage keeps what
    // that memory showed before; a driver with several buffers adds to damage
    // (screen coordinates, inclusive-exclusive, within the screen) what its
    // buffer has missed since, so composing all of damage brings it up to
    // date. An invalid view means nothing can be shown now (the window is not
    // the screen's size, the display is gone); the driver sends Kind::Repaint
    // when it can again, or Kind::Lost when it never will.
    virtual PelView BeginFrame(std::vector<RECTL>& damage) = 0;
    // Shows the frame begun last; damage as BeginFrame left it.
    virtual void Present(std::span<const RECTL> damage) = 0;
    // How far Sync waits for the frame presented last (benchmarks): until
    // the host has taken it (an X server has copied it into its screen, a
    // Wayland compositor holds the commit) or until it is on the screen (a
    // compositor shows it at its output's next refresh).
    enum class Until { Taken, Shown };
    virtual void Sync(Until) {}

    // Asks for one Kind::Frame, paced by the display's own refresh: once the
    // frame presented last is on the screen and the next may follow (a
    // Wayland frame callback, X11 Present's next MSC), or, with nothing
    // presented since, at the next refresh. Asking again before it came
    // changes nothing. Never waits. False: the display has no frame clock,
    // and the caller paces frames itself.
    virtual bool RequestFrame() { return false; }

    // Waits up to timeoutMs (-1: for ever, 0: just look) for the next input
    // event; false on timeout. Wake() may be called from any thread; it makes a
    // waiting call (or the next one, if none waits) return false at once.
    // After Kind::Lost the wait still times out and wakes, never blocks on
    // the lost display.
    virtual bool WaitEvent(Event& event, int timeoutMs) = 0;
    virtual void Wake() = 0;

    virtual void SetTitle(std::string_view title) = 0;
    virtual void Minimize() = 0;
    virtual void Restore() = 0;

    // Why the display was lost, one line; empty while it works.
    virtual std::string Failure() const { return {}; }

    // No queue reads input any more (the last window's thread left); what
    // arrives now is for nobody until one serves the display again. Leaving
    // never waits for input to stop, so a driver that reports idleness
    // (headless) counts this as idle.
    virtual void Unserved() {}
};

// "display 5 does not exist; 2 displays found (0 .. 1)": the monitor asked
// for is not there, others are.
Failure NoSuchMonitor(int monitor, size_t count);

// A driver's failure that means no display is there at all (no server, no
// compositor to reach), so another driver's reason says more.
Failure NoDisplay(std::string message);
bool IsNoDisplay(const Failure& failure);
// A display server that is there but did not answer in time: as good as
// none (IsNoDisplay) when another driver is tried, yet the user should hear
// of it, and when it is the reason given it is not "no display".
Failure NoAnswer(std::string message);
bool IsNoAnswer(const Failure& failure);
// The host's form of a driver's failure.
host::DisplayError ForHost(const Failure& failure);

// The display the desktop shows, kept in the platform's root (base/root.h).
// Installing replaces the previous one, which is woken and closes with its
// last user; null uninstalls. Current() is held while used.
void Install(std::unique_ptr<Display> display);
std::shared_ptr<Display> Current();
// Counts installations, so a user of the screen notices a new display even at a reused address.
uint64_t Generation();

}  // namespace pm::display
