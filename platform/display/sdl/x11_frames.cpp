/*
 * Asks the X server, through the Present extension, to report a window's next vertical blank, and
 * picks the report up without blocking. One numbered request is out at a time; its answer lands in
 * a private queue on SDL's connection, and taking it there lets the next Request through.
 */
#include "display/sdl/x11_frames.h"

#include <SDL_syswm.h>
#include <X11/Xlib-xcb.h>
#include <xcb/present.h>

#include <cstdlib>

namespace pm::display {

std::unique_ptr<X11FrameClock> X11FrameClock::Of(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return nullptr;
    xcb_connection_t* c = XGetXCBConnection(info.info.x11.display);
    const xcb_query_extension_reply_t* present = c ? xcb_get_extension_data(c, &xcb_present_id) : nullptr;
    if (!present || !present->present) return nullptr;
    xcb_present_query_version_reply_t* version =
        xcb_present_query_version_reply(c, xcb_present_query_version(c, 1, 0), nullptr);
    if (!version) return nullptr;
    std::free(version);
    std::unique_ptr<X11FrameClock> clock(new X11FrameClock(c, uint32_t(info.info.x11.window)));
    clock->eventId_ = xcb_generate_id(c);
    // The private queue is registered before the events are selected, so no notice can land in the
    // queue SDL reads.
    clock->events_ = xcb_register_for_special_xge(c, &xcb_present_id, clock->eventId_, nullptr);
    xcb_present_select_input(c, clock->eventId_, clock->window_, XCB_PRESENT_EVENT_MASK_COMPLETE_NOTIFY);
    xcb_flush(c);
    return clock;
}

X11FrameClock::X11FrameClock(xcb_connection_t* connection, uint32_t window) : connection_(connection), window_(window) {}

X11FrameClock::~X11FrameClock() {
    // Null after Abandon: the connection may be gone, so nothing is undone on it.
    if (!connection_) return;
    xcb_present_select_input(connection_, eventId_, window_, XCB_PRESENT_EVENT_MASK_NO_EVENT);
    if (events_) xcb_unregister_for_special_event(connection_, events_);
    xcb_flush(connection_);
}

// The next MSC whatever the present one is: target 0, divisor 1, remainder 0.
void X11FrameClock::Request() {
    if (!connection_ || asked_) return;
    // Each request gets a new serial, by which TakeShown knows its answer.
    xcb_present_notify_msc(connection_, window_, ++serial_, 0, 1, 0);
    xcb_flush(connection_);
    asked_ = true;
}

bool X11FrameClock::TakeShown(uint64_t* msc) {
    if (!connection_ || !events_) return false;
    // Polling takes only events already read; notices that do not match the latest request are
    // freed and passed over.
    while (xcb_generic_event_t* e = xcb_poll_for_special_event(connection_, events_)) {
        auto* complete = reinterpret_cast<xcb_present_complete_notify_event_t*>(e);
        const bool ours = complete->event_type == XCB_PRESENT_EVENT_COMPLETE_NOTIFY &&
                          complete->kind == XCB_PRESENT_COMPLETE_KIND_NOTIFY_MSC && complete->serial == serial_;
        // Copied before the free, as complete points into e.
        if (ours) *msc = complete->msc;
        std::free(e);
        if (ours) {
            asked_ = false;
            return true;
        }
    }
    return false;
}

}  // namespace pm::display
