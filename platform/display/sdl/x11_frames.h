// Frames paced by the X server: the Present extension's notice of the
// window's next vertical blank (its MSC), in an event queue of its own on
// the window's connection, which SDL's event loop never reads.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>

struct xcb_connection_t;
struct xcb_special_event;

namespace pm::display {

class X11FrameClock {
public:
    // Null when the window is not an X11 one or the server has no Present.
    static std::unique_ptr<X11FrameClock> Of(SDL_Window* window);
    ~X11FrameClock();
    X11FrameClock(const X11FrameClock&) = delete;
    X11FrameClock& operator=(const X11FrameClock&) = delete;

    // Asks for the next vertical blank; once until it came.
    void Request();
    // The blank asked for came, with its MSC; looks only at what the
    // connection has read already.
    bool TakeShown(uint64_t* msc);
    // The connection broke or closed: nothing may touch it any more.
    void Abandon() { connection_ = nullptr; }

private:
    X11FrameClock(xcb_connection_t* connection, uint32_t window);

    xcb_connection_t* connection_;
    const uint32_t window_;
    uint32_t eventId_ = 0;
    xcb_special_event* events_ = nullptr;
    uint32_t serial_ = 0;
    bool asked_ = false;
};

}  // namespace pm::display
