// The window's input: the seat's keyboard and pointer, keys repeated by the
// window as Wayland wants, positions in screen pels.
#include <linux/input-event-codes.h>
#include <sys/mman.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>

#include "display/wayland/wayland_keys.h"
#include "display/wayland/wayland_window.h"

namespace pm::display::wayland {

namespace {

// At most this many repeats of a held key at once, after a stall.
constexpr uint64_t kMostRepeats = 4;

// 0 marks a button the screen has no number for; the button callback drops such an event.
int ButtonFromEvdev(uint32_t button) {
    switch (button) {
        case BTN_LEFT: return 1;
        case BTN_RIGHT: return 2;
        case BTN_MIDDLE: return 3;
        default: return 0;
    }
}

}  // namespace

// A seat's keyboard and pointer come and go (a virtual keyboard, a device
// plugged in): each time they come back they are new objects.
void WaylandWindow::SeatChanged(void* self) {
    auto* w = static_cast<WaylandWindow*>(self);
    const uint32_t caps = w->c_->seatCapabilities;
    // The repeat must stop with the keyboard: once the object is released, no key release can
    // arrive to end it.
    if (!(caps & WL_SEAT_CAPABILITY_KEYBOARD) && w->keyboard_) {
        w->StopRepeat();
        wl_keyboard_release(w->keyboard_);
        w->keyboard_ = nullptr;
    }
    if (!(caps & WL_SEAT_CAPABILITY_POINTER) && w->pointer_) {
        wl_pointer_release(w->pointer_);
        w->pointer_ = nullptr;
    }
    // Runs once from Open and again whenever the seat's capabilities change, so the null test
    // keeps an object that is still in use instead of binding a second one.
    if ((caps & WL_SEAT_CAPABILITY_KEYBOARD) && !w->keyboard_) {
        w->keyboard_ = wl_seat_get_keyboard(w->c_->seat);
        wl_keyboard_add_listener(w->keyboard_, &kKeyboardListener, w);
    }
    if ((caps & WL_SEAT_CAPABILITY_POINTER) && !w->pointer_) {
        w->pointer_ = wl_seat_get_pointer(w->c_->seat);
        wl_pointer_add_listener(w->pointer_, &kPointerListener, w);
    }
}

const wl_keyboard_listener WaylandWindow::kKeyboardListener = {
    // keymap
    [](void* self, wl_keyboard*, uint32_t format, int32_t fd, uint32_t size) {
        auto* w = static_cast<WaylandWindow*>(self);
        // The descriptor is the receiver's to close; owning it first covers the early returns too.
        UniqueFd owned(fd);
        if (format != WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1) return;
        void* text = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
        if (text == MAP_FAILED) return;
        // The size counts the text's closing NUL, hence one less. A size of 0 never gets here,
        // since mmap refuses it.
        xkb_keymap* keymap = xkb_keymap_new_from_buffer(w->xkb_, static_cast<const char*>(text), size - 1,
                                                        XKB_KEYMAP_FORMAT_TEXT_V1, XKB_KEYMAP_COMPILE_NO_FLAGS);
        munmap(text, size);
        // A keymap that does not compile leaves the previous one and its state in use.
        if (!keymap) return;
        // Both are null the first time, which the unref calls accept. The new state has no
        // modifiers held until the next modifiers event.
        xkb_state_unref(w->keys_);
        xkb_keymap_unref(w->keymap_);
        w->keymap_ = keymap;
        w->keys_ = xkb_state_new(keymap);
    },
    // enter, leave
    [](void*, wl_keyboard*, uint32_t, wl_surface*, wl_array*) {},
    [](void* self, wl_keyboard*, uint32_t, wl_surface*) { static_cast<WaylandWindow*>(self)->StopRepeat(); },
    // key
    [](void* self, wl_keyboard*, uint32_t, uint32_t, uint32_t key, uint32_t state) {
        static_cast<WaylandWindow*>(self)->Key(key, state == WL_KEYBOARD_KEY_STATE_PRESSED);
    },
    // modifiers
    [](void* self, wl_keyboard*, uint32_t, uint32_t depressed, uint32_t latched, uint32_t locked, uint32_t group) {
        auto* w = static_cast<WaylandWindow*>(self);
        // The compositor's masks are the only source of modifier state; Key never updates it. The
        // group goes in as the locked layout, the last argument.
        if (w->keys_) xkb_state_update_mask(w->keys_, depressed, latched, locked, 0, 0, group);
    },
    // repeat_info
    [](void* self, wl_keyboard*, int32_t rate, int32_t delay) {
        auto* w = static_cast<WaylandWindow*>(self);
        // Both values count from the next press, where Key sets the timer; a rate of 0 means no
        // repeats.
        w->repeatRate_ = rate;
        w->repeatDelay_ = delay;
    },
};

const wl_pointer_listener WaylandWindow::kPointerListener = {
    // enter
    [](void* self, wl_pointer*, uint32_t, wl_surface*, wl_fixed_t x, wl_fixed_t y) {
        // Entering counts as a motion, so a click that follows without one already has the right
        // place.
        static_cast<WaylandWindow*>(self)->Pointer(Event::Kind::Motion, x, y);
    },
    // leave
    [](void*, wl_pointer*, uint32_t, wl_surface*) {},
    // motion
    [](void* self, wl_pointer*, uint32_t, wl_fixed_t x, wl_fixed_t y) {
        static_cast<WaylandWindow*>(self)->Pointer(Event::Kind::Motion, x, y);
    },
    // button
    [](void* self, wl_pointer*, uint32_t, uint32_t, uint32_t button, uint32_t state) {
        auto* w = static_cast<WaylandWindow*>(self);
        Event e{.kind = Event::Kind::Button, .down = state == WL_POINTER_BUTTON_STATE_PRESSED,
                .button = ButtonFromEvdev(button)};
        if (!e.button) return;
        // A button event brings no position, so it gets the one Pointer stored last.
        w->ToScreen(e);
        w->pending_.push_back(e);
    },
    // axis, frame, axis_source, axis_stop, axis_discrete, axis_value120
    [](void*, wl_pointer*, uint32_t, uint32_t, wl_fixed_t) {},
    [](void*, wl_pointer*) {},
    [](void*, wl_pointer*, uint32_t) {},
    [](void*, wl_pointer*, uint32_t, uint32_t) {},
    [](void*, wl_pointer*, uint32_t, int32_t) {},
    [](void*, wl_pointer*, uint32_t, int32_t) {},
};

// --- input --------------------------------------------------------------------

void WaylandWindow::Pointer(Event::Kind kind, wl_fixed_t x, wl_fixed_t y) {
    // Kept in surface units, so a later button event is converted with the scale in force by then.
    pointerX_ = wl_fixed_to_double(x);
    pointerY_ = wl_fixed_to_double(y);
    Event e{.kind = kind};
    ToScreen(e);
    pending_.push_back(e);
}

// The pointer's place (surface coordinates: the compositor's units, top-down,
// the output as the user sees it) in screen pels.
void WaylandWindow::ToScreen(Event& e) const {
    const double sx = pointerX_, sy = pointerY_;
    const Presentation& p = presentation_;
    // With a width of 3840 shown in a viewport of 2560 the factor is 1.5, and x = 100.5 falls in
    // pel 150 (150.75 rounded down). With no viewport the whole buffer scale is the factor.
    const double fx = p.viewportWidth > 0 ? double(width_) / p.viewportWidth : p.bufferScale;
    const double fy = p.viewportHeight > 0 ? double(height_) / p.viewportHeight : p.bufferScale;
    const LONG x = std::clamp<LONG>(LONG(std::floor(sx * fx)), 0, width_ - 1);
    const LONG y = std::clamp<LONG>(LONG(std::floor(sy * fy)), 0, height_ - 1);
    e.x = x;
    // Screen rows count from the bottom: at a height of 1080, the top row 0 becomes 1079.
    e.y = height_ - 1 - y;
    if (keys_) e.kc = wayland::KcFromXkb(keys_);
}

void WaylandWindow::Key(uint32_t key, bool down) {
    // Keys that come before a keymap cannot be translated and are dropped.
    if (!keys_) return;
    Event e = wayland::KeyEventFromXkb(keys_, key, down, false);
    // Without a desktop that binds it, nobody turns Alt+F4 into a close request.
    if (e.vk == VK_F4 && (e.kc & KC_ALT)) {
        // Only the press closes; the release is swallowed too, and neither reaches the timer
        // below.
        if (down) pending_.push_back(Event{.kind = Event::Kind::Close});
        return;
    }
    pending_.push_back(e);
    // Wayland leaves repeating a held key to the window.
    if (down && repeatRate_ > 0 && xkb_keymap_key_repeats(keymap_, key + 8)) {
        // The newest press takes over the repeat, so releasing an older key that is still held
        // does not stop it.
        repeatKey_ = key;
        const long interval = 1000 / repeatRate_;
        // Interval first, then the delay to the first repeat, each split to keep the nanoseconds
        // below one second: 25 a second is 40 ms, or 0 s and 40000000 ns.
        itimerspec when{{interval / 1000, (interval % 1000) * 1000000},
                        {repeatDelay_ / 1000, (repeatDelay_ % 1000) * 1000000L}};
        timerfd_settime(repeatTimer_.Get(), 0, &when, nullptr);
    } else if (!down && key == repeatKey_) {
        StopRepeat();
    }
}

void WaylandWindow::Repeat() {
    uint64_t times = 0;
    // Reading yields the expirations since the last read and clears them; otherwise the timer
    // would stay readable and wake Pump at once. It does not block, so a timer with nothing due
    // just fails the read.
    if (read(repeatTimer_.Get(), &times, sizeof times) != sizeof times || !repeatKey_ || !keys_) return;
    // After a stall of 1 s at 40 ms, 25 are due but 4 are queued; the rest are gone with the read.
    for (uint64_t i = 0; i < std::min(times, kMostRepeats); ++i)
        pending_.push_back(wayland::KeyEventFromXkb(keys_, repeatKey_, true, true));
}

void WaylandWindow::StopRepeat() {
    repeatKey_ = 0;
    // An all-zero time disarms the timer, and setting it also discards expirations not yet read.
    const itimerspec off{};
    timerfd_settime(repeatTimer_.Get(), 0, &off, nullptr);
}

}  // namespace pm::display::wayland
