#include "display/wayland/wayland_display.h"

#include <linux/input-event-codes.h>
#include <sys/mman.h>
#include <sys/timerfd.h>
#include <unistd.h>
#include <xkbcommon/xkbcommon.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <deque>

#include "display/host_wait.h"
#include "display/wayland/shm_frames.h"
#include "display/wayland/wayland_connection.h"
#include "display/wayland/wayland_keys.h"
#include "fractional-scale-v1-client.h"
#include "viewporter-client.h"
#include "xdg-shell-client.h"

namespace pm::display {

namespace {

using wayland::Connection;
using wayland::Output;
using wayland::ShmFrames;

using Clock = std::chrono::steady_clock;

// How long the compositor may take to configure and show the window at start.
constexpr auto kStartTimeout = std::chrono::seconds(2);
// Two buffers: one the compositor shows, one to compose into.
constexpr int kBuffers = 2;
// How long a frame waits for the compositor to let a buffer go; after that
// the frame is dropped and the whole screen composed again once one is free.
constexpr auto kBufferWait = std::chrono::milliseconds(100);
// At most this many repeats of a held key at once, after a stall.
constexpr uint64_t kMostRepeats = 4;

int ButtonFromEvdev(uint32_t button) {
    switch (button) {
        case BTN_LEFT: return 1;
        case BTN_RIGHT: return 2;
        case BTN_MIDDLE: return 3;
        default: return 0;
    }
}

std::string Size(int w, int h) { return std::to_string(w) + "x" + std::to_string(h); }

std::string Describe(const Output& o) {
    return "output " + (o.name.empty() ? std::string("?") : o.name) + " (" + Size(o.modeWidth, o.modeHeight) +
           ", scale " + o.ScaleText() + ")";
}

class WaylandWindow final : public Display {
public:
    WaylandWindow(std::unique_ptr<Connection> connection, const Output& output)
        : c_(std::move(connection)), output_(output), width_(output.modeWidth), height_(output.modeHeight),
          repeatTimer_(timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC | TFD_NONBLOCK)) {}
    ~WaylandWindow() override;

    bool Open(host::DisplayError* error, std::vector<std::string>* warnings);

    LONG Width() const override { return width_; }
    LONG Height() const override { return height_; }
    PixelFormat Format() const override { return PixelFormat::Xrgb8888; }

    PelView BeginFrame(std::vector<RECTL>& damage) override;
    void Present(std::span<const RECTL> damage) override;
    void Sync() override;

    bool WaitEvent(Event& event, int timeoutMs) override;
    void Wake() override { wait_.Wake(); }

    void SetTitle(std::string_view title) override;
    void Minimize() override;
    void Restore() override;

    std::string Failure() const override { return failure_; }

private:
    bool Pump(int timeoutMs);
    bool Broke();
    bool WaitUntil(Clock::time_point deadline, bool (WaylandWindow::*done)() const);
    bool Configured() const { return configured_; }
    bool Entered() const { return !entered_.empty(); }
    bool BufferFree() const { return frames_.AnyFree(); }
    void Flush();
    void Pointer(Event::Kind kind, wl_fixed_t x, wl_fixed_t y);
    void ToScreen(Event& e) const;
    void Key(uint32_t key, bool down);
    void Repeat();
    void StopRepeat();
    static void SeatChanged(void* self);

    static const wl_surface_listener kSurfaceListener;
    static const xdg_surface_listener kXdgSurfaceListener;
    static const xdg_toplevel_listener kToplevelListener;
    static const wp_fractional_scale_v1_listener kFractionalListener;
    static const wl_keyboard_listener kKeyboardListener;
    static const wl_pointer_listener kPointerListener;

    std::unique_ptr<Connection> c_;
    const Output& output_;  // one of c_'s
    const LONG width_, height_;
    HostWait wait_;
    UniqueFd repeatTimer_;
    ShmFrames frames_;
    wl_buffer* current_ = nullptr;  // the buffer composed into
    bool starved_ = false;          // a frame was dropped for want of a free buffer

    wl_surface* surface_ = nullptr;
    xdg_surface* xdgSurface_ = nullptr;
    xdg_toplevel* toplevel_ = nullptr;
    wp_viewport* viewport_ = nullptr;
    wp_fractional_scale_v1* fractional_ = nullptr;
    wl_keyboard* keyboard_ = nullptr;
    wl_pointer* pointer_ = nullptr;

    xkb_context* xkb_ = nullptr;
    xkb_keymap* keymap_ = nullptr;
    xkb_state* keys_ = nullptr;
    int32_t repeatRate_ = 25, repeatDelay_ = 600;  // until the compositor says
    uint32_t repeatKey_ = 0;                        // evdev code, 0 for none

    bool configured_ = false;
    int logicalWidth_ = 0, logicalHeight_ = 0;  // the surface's size the compositor asked for
    int pendingWidth_ = 0, pendingHeight_ = 0;
    std::vector<wl_output*> entered_;
    double pointerX_ = 0, pointerY_ = 0;

    std::deque<Event> pending_;
    bool lost_ = false, lostSaid_ = false;
    std::string failure_;
};

// --- the protocol's callbacks -------------------------------------------------

const wl_surface_listener WaylandWindow::kSurfaceListener = {
    [](void* self, wl_surface*, wl_output* o) { static_cast<WaylandWindow*>(self)->entered_.push_back(o); },
    [](void* self, wl_surface*, wl_output* o) {
        auto& in = static_cast<WaylandWindow*>(self)->entered_;
        in.erase(std::remove(in.begin(), in.end(), o), in.end());
    },
};

const xdg_surface_listener WaylandWindow::kXdgSurfaceListener = {
    [](void* self, xdg_surface* s, uint32_t serial) {
        auto* w = static_cast<WaylandWindow*>(self);
        xdg_surface_ack_configure(s, serial);
        w->logicalWidth_ = w->pendingWidth_;
        w->logicalHeight_ = w->pendingHeight_;
        w->configured_ = true;
    },
};

const xdg_toplevel_listener WaylandWindow::kToplevelListener = {
    [](void* self, xdg_toplevel*, int32_t width, int32_t height, wl_array*) {
        auto* w = static_cast<WaylandWindow*>(self);
        // 0 x 0 leaves the size to the window: then the output's own.
        w->pendingWidth_ = width > 0 ? width : w->output_.LogicalWidth();
        w->pendingHeight_ = height > 0 ? height : w->output_.LogicalHeight();
    },
    [](void* self, xdg_toplevel*) {
        static_cast<WaylandWindow*>(self)->pending_.push_back(Event{.kind = Event::Kind::Close});
    },
    [](void*, xdg_toplevel*, int32_t, int32_t) {},
    [](void*, xdg_toplevel*, wl_array*) {},
};

// The buffer stays the output's physical size whatever scale is preferred:
// the viewport maps it onto the surface's logical size.
const wp_fractional_scale_v1_listener WaylandWindow::kFractionalListener = {
    [](void*, wp_fractional_scale_v1*, uint32_t) {},
};

// A seat's keyboard and pointer come and go (a virtual keyboard, a device
// plugged in): each time they come back they are new objects.
void WaylandWindow::SeatChanged(void* self) {
    auto* w = static_cast<WaylandWindow*>(self);
    const uint32_t caps = w->c_->seatCapabilities;
    if (!(caps & WL_SEAT_CAPABILITY_KEYBOARD) && w->keyboard_) {
        w->StopRepeat();
        wl_keyboard_release(w->keyboard_);
        w->keyboard_ = nullptr;
    }
    if (!(caps & WL_SEAT_CAPABILITY_POINTER) && w->pointer_) {
        wl_pointer_release(w->pointer_);
        w->pointer_ = nullptr;
    }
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
        UniqueFd owned(fd);
        if (format != WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1) return;
        void* text = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
        if (text == MAP_FAILED) return;
        xkb_keymap* keymap = xkb_keymap_new_from_buffer(w->xkb_, static_cast<const char*>(text), size - 1,
                                                        XKB_KEYMAP_FORMAT_TEXT_V1, XKB_KEYMAP_COMPILE_NO_FLAGS);
        munmap(text, size);
        if (!keymap) return;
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
        if (w->keys_) xkb_state_update_mask(w->keys_, depressed, latched, locked, 0, 0, group);
    },
    // repeat_info
    [](void* self, wl_keyboard*, int32_t rate, int32_t delay) {
        auto* w = static_cast<WaylandWindow*>(self);
        w->repeatRate_ = rate;
        w->repeatDelay_ = delay;
    },
};

const wl_pointer_listener WaylandWindow::kPointerListener = {
    // enter
    [](void* self, wl_pointer*, uint32_t, wl_surface*, wl_fixed_t x, wl_fixed_t y) {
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

// --- opening ------------------------------------------------------------------

bool WaylandWindow::Open(host::DisplayError* error, std::vector<std::string>* warnings) {
    xkb_ = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    if (!wait_.Ready() || !repeatTimer_.Valid() || !xkb_) {
        *error = {"cannot set up the wait for input"};
        return false;
    }
    std::string why;
    if (!frames_.Create(c_->shm, width_, height_, kBuffers, &why)) {
        *error = {why};
        return false;
    }
    surface_ = wl_compositor_create_surface(c_->compositor);
    wl_surface_add_listener(surface_, &kSurfaceListener, this);

    // The buffer has the output's physical pixels; the surface is its
    // logical size. An integer scale is the buffer scale; a fraction needs
    // the viewport (and the compositor's word that it renders at that
    // fraction, wp_fractional_scale_v1), else the compositor resamples.
    const bool fractional = !output_.IntegerScaled();
    if (fractional && c_->viewporter) viewport_ = wp_viewporter_get_viewport(c_->viewporter, surface_);
    if (fractional && viewport_ && c_->fractionalScale) {
        fractional_ = wp_fractional_scale_manager_v1_get_fractional_scale(c_->fractionalScale, surface_);
        wp_fractional_scale_v1_add_listener(fractional_, &kFractionalListener, this);
    } else if (fractional) {
        warnings->push_back(Describe(output_) + " scales windows by a fraction, and the compositor offers no " +
                            (c_->viewporter ? "wp_fractional_scale_v1" : "wp_viewporter") +
                            ": pels will not map 1:1; set the output's scale to 1 (or a whole number)");
    }
    if (!viewport_) wl_surface_set_buffer_scale(surface_, output_.scale);

    xdgSurface_ = xdg_wm_base_get_xdg_surface(c_->wmBase, surface_);
    xdg_surface_add_listener(xdgSurface_, &kXdgSurfaceListener, this);
    toplevel_ = xdg_surface_get_toplevel(xdgSurface_);
    xdg_toplevel_add_listener(toplevel_, &kToplevelListener, this);
    xdg_toplevel_set_fullscreen(toplevel_, output_.output);
    wl_surface_commit(surface_);
    if (c_->seat) {
        c_->seatChanged = &WaylandWindow::SeatChanged;
        c_->seatData = this;
        SeatChanged(this);
    }

    if (!WaitUntil(Clock::now() + kStartTimeout, &WaylandWindow::Configured)) {
        *error = {lost_ ? failure_ : "the Wayland compositor " + c_->Name() + " did not configure the window"};
        return false;
    }
    if (viewport_) wp_viewport_set_destination(viewport_, logicalWidth_, logicalHeight_);
    // Black until the first frame; it maps the window, so the compositor says where it went.
    wl_surface_attach(surface_, frames_.First(), 0, 0);
    wl_surface_damage_buffer(surface_, 0, 0, width_, height_);
    wl_surface_commit(surface_);
    Flush();
    WaitUntil(Clock::now() + kStartTimeout, &WaylandWindow::Entered);
    if (lost_) {
        *error = {failure_};
        return false;
    }
    if (!entered_.empty() && std::find(entered_.begin(), entered_.end(), output_.output) == entered_.end()) {
        std::string where = "another output";
        for (const auto& o : c_->Outputs())
            if (o->output == entered_.front()) where = "output " + o->name;
        *error = {"the window went to " + where + ", not to " + Describe(output_) + " as asked"};
        return false;
    }
    if (logicalWidth_ != output_.LogicalWidth() || logicalHeight_ != output_.LogicalHeight())
        warnings->push_back("the compositor made the window " + Size(logicalWidth_, logicalHeight_) + ", " +
                            Describe(output_) + " is " + Size(output_.LogicalWidth(), output_.LogicalHeight()) +
                            " in its units: the image does not lie on its pixels");
    return true;
}

WaylandWindow::~WaylandWindow() {
    c_->seatChanged = nullptr;
    StopRepeat();
    if (keys_) xkb_state_unref(keys_);
    if (keymap_) xkb_keymap_unref(keymap_);
    if (xkb_) xkb_context_unref(xkb_);
    if (keyboard_) wl_keyboard_release(keyboard_);
    if (pointer_) wl_pointer_release(pointer_);
    if (fractional_) wp_fractional_scale_v1_destroy(fractional_);
    if (viewport_) wp_viewport_destroy(viewport_);
    if (toplevel_) xdg_toplevel_destroy(toplevel_);
    if (xdgSurface_) xdg_surface_destroy(xdgSurface_);
    if (surface_) wl_surface_destroy(surface_);
    if (!lost_) wl_display_flush(c_->Wl());
}

// --- reading the connection ---------------------------------------------------

bool WaylandWindow::Broke() {
    if (!lost_) {
        lost_ = true;
        failure_ = c_->Broken();
        if (failure_.empty()) failure_ = "the connection to the Wayland compositor " + c_->Name() + " was lost";
    }
    return false;
}

void WaylandWindow::Flush() {
    wl_display* d = c_->Wl();
    while (!lost_ && wl_display_flush(d) < 0) {
        if (errno != EAGAIN) {
            Broke();
            return;
        }
        pollfd out{wl_display_get_fd(d), POLLOUT, 0};  // the socket is full: the compositor is reading
        poll(&out, 1, -1);
    }
}

// Reads and handles what the compositor sent, waiting up to timeoutMs for
// it (or for a wake-up, a signal, a key to repeat); false once the
// connection is broken.
bool WaylandWindow::Pump(int timeoutMs) {
    if (lost_) return false;
    wl_display* d = c_->Wl();
    while (wl_display_prepare_read(d) != 0)
        if (wl_display_dispatch_pending(d) < 0) return Broke();
    Flush();
    pollfd fds[2] = {{wl_display_get_fd(d), POLLIN, 0}, {repeatTimer_.Get(), POLLIN, 0}};
    wait_.Wait(fds, timeoutMs);
    if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
        if (wl_display_read_events(d) < 0) return Broke();
    } else {
        wl_display_cancel_read(d);
    }
    if (fds[1].revents & POLLIN) Repeat();
    if (wl_display_dispatch_pending(d) < 0) return Broke();
    if (starved_ && frames_.AnyFree()) {
        starved_ = false;
        pending_.push_back(Event{.kind = Event::Kind::Repaint});
    }
    return true;
}

bool WaylandWindow::WaitUntil(Clock::time_point deadline, bool (WaylandWindow::*done)() const) {
    while (!(this->*done)()) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0 || !Pump(int(left))) return false;
    }
    return true;
}

bool WaylandWindow::WaitEvent(Event& event, int timeoutMs) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(std::max(timeoutMs, 0));
    for (bool looked = false;; looked = true) {
        if (!pending_.empty()) {
            event = pending_.front();
            pending_.pop_front();
            return true;
        }
        if (lost_ && !lostSaid_) {
            lostSaid_ = true;
            event = Event{.kind = Event::Kind::Lost};
            return true;
        }
        if (wait_.TakeSignal()) {
            event = Event{.kind = Event::Kind::Terminate};
            return true;
        }
        if (wait_.TakeWake()) return false;
        int left = -1;
        if (timeoutMs >= 0) {
            left = int(std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count());
            if (left <= 0 && looked) return false;
            left = std::max(left, 0);
        }
        if (lost_) {
            wait_.Wait({}, left);  // only wake-ups and signals are left to wait for
            if (left >= 0) return false;
        } else {
            Pump(left);
        }
    }
}

// --- frames -------------------------------------------------------------------

PelView WaylandWindow::BeginFrame(std::vector<RECTL>& damage) {
    const auto deadline = Clock::now() + kBufferWait;
    // The compositor still reads every buffer: until it lets one go.
    while (!lost_ && !(current_ = frames_.Next(damage)))
        if (!WaitUntil(deadline, &WaylandWindow::BufferFree)) {
            starved_ = !lost_;
            return {};
        }
    return lost_ ? PelView() : frames_.View();
}

void WaylandWindow::Present(std::span<const RECTL> damage) {
    if (lost_ || !current_) return;
    wl_surface_attach(surface_, current_, 0, 0);
    for (const RECTL& r : damage)  // buffer rows run top-down
        wl_surface_damage_buffer(surface_, r.xLeft, height_ - r.yTop, r.xRight - r.xLeft, r.yTop - r.yBottom);
    wl_surface_commit(surface_);
    frames_.Shown(damage);
    current_ = nullptr;
    Flush();
}

void WaylandWindow::Sync() {
    if (!lost_ && wl_display_roundtrip(c_->Wl()) < 0) Broke();
}

// --- input --------------------------------------------------------------------

void WaylandWindow::Pointer(Event::Kind kind, wl_fixed_t x, wl_fixed_t y) {
    pointerX_ = wl_fixed_to_double(x);
    pointerY_ = wl_fixed_to_double(y);
    Event e{.kind = kind};
    ToScreen(e);
    pending_.push_back(e);
}

// The pointer's place (surface coordinates: logical units, top-down) in screen pels.
void WaylandWindow::ToScreen(Event& e) const {
    const double sx = pointerX_, sy = pointerY_;
    const double fx = logicalWidth_ > 0 ? double(width_) / logicalWidth_ : 1.0;
    const double fy = logicalHeight_ > 0 ? double(height_) / logicalHeight_ : 1.0;
    const LONG x = std::clamp<LONG>(LONG(std::floor(sx * fx)), 0, width_ - 1);
    const LONG y = std::clamp<LONG>(LONG(std::floor(sy * fy)), 0, height_ - 1);
    e.x = x;
    e.y = height_ - 1 - y;
    if (keys_) e.kc = wayland::KcFromXkb(keys_);
}

void WaylandWindow::Key(uint32_t key, bool down) {
    if (!keys_) return;
    Event e = wayland::KeyEventFromXkb(keys_, key, down, false);
    // Without a desktop that binds it, nobody turns Alt+F4 into a close request.
    if (e.vk == VK_F4 && (e.kc & KC_ALT)) {
        if (down) pending_.push_back(Event{.kind = Event::Kind::Close});
        return;
    }
    pending_.push_back(e);
    // Wayland leaves repeating a held key to the window.
    if (down && repeatRate_ > 0 && xkb_keymap_key_repeats(keymap_, key + 8)) {
        repeatKey_ = key;
        const long interval = 1000 / repeatRate_;
        itimerspec when{{interval / 1000, (interval % 1000) * 1000000},
                        {repeatDelay_ / 1000, (repeatDelay_ % 1000) * 1000000L}};
        timerfd_settime(repeatTimer_.Get(), 0, &when, nullptr);
    } else if (!down && key == repeatKey_) {
        StopRepeat();
    }
}

void WaylandWindow::Repeat() {
    uint64_t times = 0;
    if (read(repeatTimer_.Get(), &times, sizeof times) != sizeof times || !repeatKey_ || !keys_) return;
    for (uint64_t i = 0; i < std::min(times, kMostRepeats); ++i)
        pending_.push_back(wayland::KeyEventFromXkb(keys_, repeatKey_, true, true));
}

void WaylandWindow::StopRepeat() {
    repeatKey_ = 0;
    const itimerspec off{};
    timerfd_settime(repeatTimer_.Get(), 0, &off, nullptr);
}

// --- the rest of the host's window --------------------------------------------

void WaylandWindow::SetTitle(std::string_view title) {
    if (!lost_) xdg_toplevel_set_title(toplevel_, std::string(title).c_str());
}

// The state changes the platform asks for are not echoed back as events;
// Wayland has no request to restore, so the window asks for full screen again.
void WaylandWindow::Minimize() {
    if (!lost_) xdg_toplevel_set_minimized(toplevel_);
}

void WaylandWindow::Restore() {
    if (!lost_) xdg_toplevel_set_fullscreen(toplevel_, output_.output);
}

}  // namespace

std::unique_ptr<Display> OpenWayland(int monitor, host::DisplayError* error, std::vector<std::string>* warnings) {
    auto connection = Connection::Open(error);
    if (!connection) return nullptr;
    const auto& outputs = connection->Outputs();
    if (monitor < 0 || size_t(monitor) >= outputs.size()) {
        *error = {NoSuchMonitor(monitor, outputs.size()), outputs.empty()};
        return nullptr;
    }
    const Output& output = *outputs[size_t(monitor)];
    if (output.modeWidth <= 0 || output.modeHeight <= 0 || output.modeWidth > host::kMaxScreenSide ||
        output.modeHeight > host::kMaxScreenSide) {
        *error = {Describe(output) + " has no mode the program can fill"};
        return nullptr;
    }
    auto window = std::make_unique<WaylandWindow>(std::move(connection), output);
    std::vector<std::string> said;
    if (!window->Open(error, warnings ? warnings : &said)) return nullptr;
    return window;
}

bool ListWaylandOutputs(std::vector<host::Monitor>* monitors, host::DisplayError* error) {
    auto connection = Connection::Open(error);
    if (!connection) return false;
    monitors->clear();
    for (const auto& o : connection->Outputs())
        monitors->push_back(host::Monitor{o->name, o->x, o->y, o->modeWidth, o->modeHeight, o->ScaleText(), "wayland"});
    return true;
}

}  // namespace pm::display
