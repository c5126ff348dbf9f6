#include "display/wayland/wayland_window.h"

#include <sys/timerfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "fractional-scale-v1-client.h"
#include "viewporter-client.h"
#include "xdg-shell-client.h"

namespace pm::display::wayland {

namespace {

// How long the compositor may take to configure and show the window at start.
constexpr auto kStartTimeout = std::chrono::seconds(2);
// Two buffers: one the compositor shows, one to compose into.
constexpr int kBuffers = 2;
// How long Sync waits for the compositor to draw a frame: it draws none
// while the window is hidden.
constexpr auto kFrameWait = std::chrono::seconds(1);
// How long a frame waits for the compositor to let a buffer go; after that
// the frame is dropped and the whole screen composed again once one is free.
constexpr auto kBufferWait = std::chrono::milliseconds(100);

std::string Size(int w, int h) { return std::to_string(w) + "x" + std::to_string(h); }

}  // namespace

std::string Describe(const Output& o) {
    return "output " + (o.name.empty() ? std::string("?") : o.name) + " (" + Size(o.modeWidth, o.modeHeight) +
           ", scale " + o.ScaleText() + ")";
}

// --- the surface's callbacks ---------------------------------------------------

const wl_surface_listener WaylandWindow::kSurfaceListener = {
    [](void* self, wl_surface*, wl_output* o) { static_cast<WaylandWindow*>(self)->entered_.push_back(o); },
    [](void* self, wl_surface*, wl_output* o) {
        auto& in = static_cast<WaylandWindow*>(self)->entered_;
        in.erase(std::remove(in.begin(), in.end(), o), in.end());
    },
};

// A callback is done (a frame drawn into the output or its buffer shown, a
// sync answered): the member holding it, given as user data, lets it go.
const wl_callback_listener WaylandWindow::kDoneListener = {
    [](void* slot, wl_callback* callback, uint32_t) {
        auto*& held = *static_cast<wl_callback**>(slot);
        if (held == callback) held = nullptr;
        wl_callback_destroy(callback);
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

WaylandWindow::WaylandWindow(std::unique_ptr<Connection> connection, const Output& output)
    : c_(std::move(connection)), output_(output), width_(output.modeWidth), height_(output.modeHeight),
      repeatTimer_(timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC | TFD_NONBLOCK)) {}

// --- opening ------------------------------------------------------------------

Result<void> WaylandWindow::Open(std::vector<std::string>* warnings) {
    xkb_ = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    if (!wait_.Ready() || !repeatTimer_.Valid() || !xkb_) return pm::Failure{"cannot set up the wait for input"};
    if (auto made = frames_.Create(c_->shm, width_, height_, kBuffers); !made) return made;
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
    // A buffer scale must divide the buffer's size (else the compositor ends the connection).
    if (!viewport_ && width_ % output_.scale == 0 && height_ % output_.scale == 0)
        wl_surface_set_buffer_scale(surface_, output_.scale);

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

    if (!WaitUntil(Clock::now() + kStartTimeout, &WaylandWindow::Configured))
        return pm::Failure{lost_ ? failure_ : "the Wayland compositor " + c_->Name() + " did not configure the window"};
    if (viewport_) wp_viewport_set_destination(viewport_, logicalWidth_, logicalHeight_);
    // Black until the first frame; it maps the window, so the compositor says where it went.
    wl_surface_attach(surface_, frames_.First(), 0, 0);
    wl_surface_damage_buffer(surface_, 0, 0, width_, height_);
    wl_surface_commit(surface_);
    Flush();
    WaitUntil(Clock::now() + kStartTimeout, &WaylandWindow::Entered);
    if (lost_) return pm::Failure{failure_};
    if (!entered_.empty() && std::find(entered_.begin(), entered_.end(), output_.output) == entered_.end()) {
        std::string where = "another output";
        for (const auto& o : c_->Outputs())
            if (o->output == entered_.front()) where = "output " + o->name;
        return pm::Failure{"the window went to " + where + ", not to " + Describe(output_) + " as asked"};
    }
    if (logicalWidth_ != output_.LogicalWidth() || logicalHeight_ != output_.LogicalHeight())
        warnings->push_back("the compositor made the window " + Size(logicalWidth_, logicalHeight_) + ", " +
                            Describe(output_) + " is " + Size(output_.LogicalWidth(), output_.LogicalHeight()) +
                            " in its units: the image does not lie on its pixels");
    return {};
}

WaylandWindow::~WaylandWindow() {
    c_->seatChanged = nullptr;
    StopRepeat();
    if (keys_) xkb_state_unref(keys_);
    if (keymap_) xkb_keymap_unref(keymap_);
    if (xkb_) xkb_context_unref(xkb_);
    if (keyboard_) wl_keyboard_release(keyboard_);
    if (pointer_) wl_pointer_release(pointer_);
    if (frameCallback_) wl_callback_destroy(frameCallback_);
    if (syncCallback_) wl_callback_destroy(syncCallback_);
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
        if (FrameShown(event)) return true;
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
    // Only the newest frame is waited for; the callback of one it replaced is let go unheard.
    if (frameCallback_) wl_callback_destroy(frameCallback_);
    frameCallback_ = wl_surface_frame(surface_);
    wl_callback_add_listener(frameCallback_, &kDoneListener, &frameCallback_);
    wl_surface_commit(surface_);
    frames_.Shown();
    current_ = nullptr;
    Flush();
}

// The frame callback of the frame presented last; with none waiting (nothing
// presented since the last one was done), one for the next refresh, which an
// empty commit asks for.
bool WaylandWindow::RequestFrame() {
    if (lost_) return false;
    frameWanted_ = true;
    if (!frameCallback_) {
        frameCallback_ = wl_surface_frame(surface_);
        wl_callback_add_listener(frameCallback_, &kDoneListener, &frameCallback_);
        wl_surface_commit(surface_);
        Flush();
    }
    return true;
}

bool WaylandWindow::FrameShown(Event& event) {
    if (!frameWanted_ || frameCallback_ || lost_) return false;
    frameWanted_ = false;
    event = Event{.kind = Event::Kind::Frame, .sequence = ++framesShown_};
    return true;
}

// Taken: a round trip, after which the compositor holds the commit. Shown:
// until it has drawn the frame into its output (or shown the buffer itself),
// which it does at its output's next refresh.
void WaylandWindow::Sync(Until until) {
    if (lost_) return;
    if (until == Until::Shown) {
        WaitUntil(Clock::now() + kFrameWait, &WaylandWindow::FrameUsed);
        return;
    }
    if (syncCallback_) wl_callback_destroy(syncCallback_);
    syncCallback_ = wl_display_sync(c_->Wl());
    wl_callback_add_listener(syncCallback_, &kDoneListener, &syncCallback_);
    Flush();
    WaitUntil(Clock::now() + kFrameWait, &WaylandWindow::RequestsHandled);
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

}  // namespace pm::display::wayland
