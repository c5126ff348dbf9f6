// The real screen behind the desktop, and what a driver must do for it.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "base/surface.h"
#include "pm.h"

namespace pm::display {

// Input as the host delivers it, already in the system's terms:
// virtual keys VK_*, characters, screen coordinates with the origin at the
// lower-left pel.
struct Event {
    enum class Kind : uint8_t {
        Key,         // key press, repeat or release
        Button,      // mouse button press or release
        Motion,      // pointer moved
        Close,       // the host asks the window to close (window manager, Alt+F4)
        Minimize,    // the host minimised the window
        Restore,     // the host restored it
        Quit,        // the host ends the session (signal, logout)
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
};

class Display {
public:
    virtual ~Display() = default;

    // Native size in physical pixels and the pixel format; fixed while open.
    virtual LONG Width() const = 0;
    virtual LONG Height() const = 0;
    virtual PixelFormat Format() const = 0;

    // Shows the given rectangles (inclusive-exclusive, screen coordinates) of
    // the composed screen, which is Width() x Height() in Format(). Called once
    // per batch of damage, before waiting for input. The surface stays valid
    // until the next Present (or ScreenGone); drivers may keep a reference
    // instead of copying it, so a Present costs no more than the damage.
    virtual void Present(const Surface& screen, std::span<const RECTL> damage) = 0;
    // The platform calls this before the surface it presented goes away;
    // a driver holding a reference copies what it still needs.
    virtual void ScreenGone(const Surface& screen) {}

    // Waits up to timeoutMs (-1: for ever, 0: just look) for the next input
    // event; false on timeout. Wake() may be called from any thread; it makes a
    // waiting call (or the next one, if none waits) return false at once.
    virtual bool WaitEvent(Event& event, int timeoutMs) = 0;
    virtual void Wake() = 0;

    virtual void SetTitle(std::string_view title) = 0;
    virtual void Minimize() = 0;
    virtual void Restore() = 0;
};

// The display the desktop shows, owned by the platform. Installing replaces
// (and closes) the previous one; null uninstalls.
void Install(std::unique_ptr<Display> display);
Display* Current();
// Counts installations, so a user of the screen notices a new display even at a reused address.
uint64_t Generation();

}  // namespace pm::display
