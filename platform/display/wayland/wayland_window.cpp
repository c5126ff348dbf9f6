#include "display/wayland/wayland_window.h"

#include <sys/timerfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

#include "display/wayland/buffer_transform.h"
#include "fractional-scale-v1-client.h"
#include "idle-inhibit-unstable-v1-client.h"
#include "viewporter-client.h"
#include "xdg-shell-client.h"

namespace pm::display::wayland {

namespace {

// Two buffers: one the compositor shows, one to compose into.
constexpr int kBuffers = 2;
// How long the compositor may take to say which output shows the window.
constexpr auto kEnterWait = std::chrono::seconds(2);
// How long Sync waits for the compositor to draw a frame: it draws none
// while the window is hidden.
constexpr auto kFrameWait = std::chrono::seconds(1);
// How long a frame waits for the compositor to let a buffer go; after that
// the frame is dropped and the whole screen composed again once one is free.
constexpr auto kBufferWait = std::chrono::milliseconds(100);
// How long a change that leaves pels off their pixels may wait for the rest
// of it (the configure that follows an output's new scale) before the
// window takes it for the new state and ends.
constexpr auto kSettle = std::chrono::seconds(1);

std::string Size(int w, int h) { return std::to_string(w) + "x" + std::to_string(h); }

// "1920x1080", or "1080x1920 (transform 90)" for an output that is turned.
std::string ScreenOf(const OutputState& s) {
    const std::string turned = TransformText(s.transform);
    return Size(s.Width(), s.Height()) + (turned.empty() ? "" : " (transform " + turned + ")");
}

int MsUntil(Clock::time_point when) {
    return int(std::max<int64_t>(0, std::chrono::ceil<std::chrono::milliseconds>(when - Clock::now()).count()));
}

}  // namespace

// --- the surface's callbacks ---------------------------------------------------

const wl_surface_listener WaylandWindow::kSurfaceListener = {
    [](void* self, wl_surface*, wl_output* o) {
        auto* w = static_cast<WaylandWindow*>(self);
        w->entered_.push_back(o);
        w->changed_ = true;
    },
    [](void* self, wl_surface*, wl_output* o) {
        auto* w = static_cast<WaylandWindow*>(self);
        w->entered_.erase(std::remove(w->entered_.begin(), w->entered_.end(), o), w->entered_.end());
        w->changed_ = true;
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
        w->changed_ = true;
    },
};

const xdg_toplevel_listener WaylandWindow::kToplevelListener = {
    // 0 x 0 leaves the size to the window.
    [](void* self, xdg_toplevel*, int32_t width, int32_t height, wl_array*) {
        auto* w = static_cast<WaylandWindow*>(self);
        w->pendingWidth_ = std::max(width, 0);
        w->pendingHeight_ = std::max(height, 0);
    },
    [](void* self, xdg_toplevel*) {
        static_cast<WaylandWindow*>(self)->pending_.push_back(Event{.kind = Event::Kind::Close});
    },
    [](void*, xdg_toplevel*, int32_t, int32_t) {},
    [](void*, xdg_toplevel*, wl_array*) {},
};

const wp_fractional_scale_v1_listener WaylandWindow::kFractionalListener = {
    [](void* self, wp_fractional_scale_v1*, uint32_t scale) {
        auto* w = static_cast<WaylandWindow*>(self);
        w->preferred120_ = int32_t(scale);
        w->changed_ = true;
    },
};

void WaylandWindow::OutputChanged(void* self, const Output& output) {
    auto* w = static_cast<WaylandWindow*>(self);
    if (&output == &w->output_) w->changed_ = true;
}

WaylandWindow::WaylandWindow(std::unique_ptr<Connection> connection, const Output& output)
    : c_(std::move(connection)), output_(output), opened_(output.state), width_(opened_.Width()),
      height_(opened_.Height()), repeatTimer_(timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC | TFD_NONBLOCK)),
      transform_(opened_.transform) {}

// --- opening ------------------------------------------------------------------

Result<void> WaylandWindow::Open(const std::string& appId, std::vector<std::string>* warnings) {
    xkb_ = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    if (!wait_.Ready() || !repeatTimer_.Valid() || !xkb_) return pm::Failure{"cannot set up the wait for input"};
    // The buffers have the output's pixels in its own orientation, so that
    // the compositor shows them as they are.
    if (auto made = frames_.Create(c_->shm, opened_.modeWidth, opened_.modeHeight, kBuffers,
                                   RECTL{0, 0, width_, height_});
        !made)
        return made;
    surface_ = wl_compositor_create_surface(c_->compositor);
    wl_surface_add_listener(surface_, &kSurfaceListener, this);
    if (c_->viewporter) viewport_ = wp_viewporter_get_viewport(c_->viewporter, surface_);
    if (c_->fractionalScale) {
        fractional_ = wp_fractional_scale_manager_v1_get_fractional_scale(c_->fractionalScale, surface_);
        wp_fractional_scale_v1_add_listener(fractional_, &kFractionalListener, this);
    }
    // A technician looks at the image for minutes without touching anything.
    if (c_->idleInhibit) inhibitor_ = zwp_idle_inhibit_manager_v1_create_inhibitor(c_->idleInhibit, surface_);

    xdgSurface_ = xdg_wm_base_get_xdg_surface(c_->wmBase, surface_);
    xdg_surface_add_listener(xdgSurface_, &kXdgSurfaceListener, this);
    toplevel_ = xdg_surface_get_toplevel(xdgSurface_);
    xdg_toplevel_add_listener(toplevel_, &kToplevelListener, this);
    if (!appId.empty()) xdg_toplevel_set_app_id(toplevel_, appId.c_str());
    xdg_toplevel_set_fullscreen(toplevel_, output_.output);
    wl_surface_commit(surface_);
    c_->listener = this;
    c_->outputChanged = &WaylandWindow::OutputChanged;
    if (c_->seat) {
        c_->seatChanged = &WaylandWindow::SeatChanged;
        SeatChanged(this);
    }

    if (!WaitUntil(Clock::now() + kAnswerTime, &WaylandWindow::Configured))
        return lost_ ? pm::Failure{failure_}
                     : NoAnswer("the Wayland compositor " + c_->Name() + " did not configure the window within " +
                                std::to_string(std::chrono::seconds(kAnswerTime).count()) + " s");
    presentation_ = Judge(Facts());
    // Black until the first frame; it maps the window, so the compositor says
    // where it went (and how it scales it).
    wl_surface_attach(surface_, frames_.First(), 0, 0);
    wl_surface_damage_buffer(surface_, 0, 0, opened_.modeWidth, opened_.modeHeight);
    Declare();
    wl_surface_commit(surface_);
    Flush();
    WaitUntil(Clock::now() + kEnterWait, &WaylandWindow::Entered);
    if (lost_) return pm::Failure{failure_};
    if (!entered_.empty() && std::find(entered_.begin(), entered_.end(), output_.output) == entered_.end()) {
        std::string where = "another output";
        for (const auto& o : c_->Outputs())
            if (o->output == entered_.front()) where = "output " + o->state.name;
        return pm::Failure{"the window went to " + where + ", not to " + output_.Described() + " as asked"};
    }
    // What the compositor said meanwhile (the scale it prefers) is the state the window starts in.
    if (const Presentation now = Judge(Facts()); now != presentation_) {
        presentation_ = now;
        declare_ = true;
        Declare();
        wl_surface_commit(surface_);
        Flush();
    }
    if (!presentation_.problem.empty()) warnings->push_back(presentation_.problem);
    const Presentation& p = presentation_;
    shown_ = {p.viewportWidth > 0 ? std::max<int>(1, width_ / p.viewportWidth) : p.bufferScale, opened_.refreshMilliHz};
    open_ = true;
    changed_ = true;  // what changed while the window opened is looked at with the first events
    return {};
}

WaylandWindow::~WaylandWindow() {
    c_->seatChanged = nullptr;
    c_->outputChanged = nullptr;
    StopRepeat();
    if (keys_) xkb_state_unref(keys_);
    if (keymap_) xkb_keymap_unref(keymap_);
    if (xkb_) xkb_context_unref(xkb_);
    if (keyboard_) wl_keyboard_release(keyboard_);
    if (pointer_) wl_pointer_release(pointer_);
    if (frameCallback_) wl_callback_destroy(frameCallback_);
    if (syncCallback_) wl_callback_destroy(syncCallback_);
    if (inhibitor_) zwp_idle_inhibitor_v1_destroy(inhibitor_);
    if (fractional_) wp_fractional_scale_v1_destroy(fractional_);
    if (viewport_) wp_viewport_destroy(viewport_);
    if (toplevel_) xdg_toplevel_destroy(toplevel_);
    if (xdgSurface_) xdg_surface_destroy(xdgSurface_);
    if (surface_) wl_surface_destroy(surface_);
    if (!broken_) wl_display_flush(c_->Wl());
}

// --- following the output -----------------------------------------------------

ScaleFacts WaylandWindow::Facts() const {
    ScaleFacts f = output_.state.Facts();
    f.surfaceWidth = logicalWidth_;
    f.surfaceHeight = logicalHeight_;
    f.preferred120 = preferred120_;
    f.viewporter = viewport_ != nullptr;
    return f;
}

// Looks at the window's output and place again after the compositor said
// something of them: follows what keeps the screen's size, ends on what
// does not, and gives a change that leaves pels off their pixels a moment
// for the rest of it to come.
void WaylandWindow::Follow() {
    changed_ = false;
    if (lost_) return;
    const OutputState& now = output_.state;
    const std::string name = "output " + (now.name.empty() ? std::string("?") : now.name);
    if (output_.removed) return End(name + " went away while the image showed");
    if (now.Width() != width_ || now.Height() != height_)
        return End(name + " changed from " + ScreenOf(opened_) + " to " + ScreenOf(now) +
                   " while the image showed; start the program again to fill it");
    if (now.transform != transform_) {  // turned or mirrored, the sides kept: drawn anew the other way
        transform_ = now.transform;
        frames_.Forget();
        uprightStale_ = true;
        declare_ = true;
        pending_.push_back(Event{.kind = Event::Kind::Repaint});
    }
    std::string problem;
    if (!entered_.empty() && std::find(entered_.begin(), entered_.end(), output_.output) == entered_.end())
        problem = "the window left " + output_.Described() + " while the image showed";
    const Presentation judged = Judge(Facts());
    if (problem.empty() && (judged == presentation_ || judged.problem.empty())) {
        unsettledUntil_.reset();
        if (judged == presentation_) return;
        presentation_ = judged;
        declare_ = true;
        pending_.push_back(Event{.kind = Event::Kind::Repaint});
        return;
    }
    if (problem.empty()) problem = judged.problem;
    if (!unsettledUntil_) {
        unsettledUntil_ = Clock::now() + kSettle;
    } else if (Clock::now() >= *unsettledUntil_) {
        End(problem);
    }
}

// The buffer's scale, viewport and transform, with the next commit.
void WaylandWindow::Declare() {
    if (!declare_) return;
    declare_ = false;
    wl_surface_set_buffer_scale(surface_, presentation_.bufferScale);
    if (viewport_)
        wp_viewport_set_destination(viewport_, presentation_.viewportWidth ? presentation_.viewportWidth : -1,
                                    presentation_.viewportHeight ? presentation_.viewportHeight : -1);
    wl_surface_set_buffer_transform(surface_, transform_);
}

// --- reading the connection ---------------------------------------------------

bool WaylandWindow::Broke() {
    if (!broken_) {
        broken_ = true;
        End(c_->Broken());
    }
    return false;
}

// The window cannot go on; the first reason is the one said.
void WaylandWindow::End(std::string why) {
    if (lost_) return;
    lost_ = true;
    failure_ = std::move(why);
}

// Sends what is queued. A compositor that stops reading leaves the socket
// full: after kAnswerTime that ends the window; a wake-up or a signal ends
// the wait sooner, the rest going with the next flush.
void WaylandWindow::Flush() {
    wl_display* d = c_->Wl();
    const auto deadline = Clock::now() + kAnswerTime;
    while (!broken_ && wl_display_flush(d) < 0) {
        if (errno != EAGAIN) {
            Broke();
            return;
        }
        if (Clock::now() >= deadline) {
            broken_ = true;
            End("the Wayland compositor " + c_->Name() + " stopped reading for " +
                std::to_string(std::chrono::seconds(kAnswerTime).count()) + " s");
            return;
        }
        pollfd out{wl_display_get_fd(d), POLLOUT, 0};
        wait_.Wait({&out, 1}, MsUntil(deadline));
        if (!out.revents && Clock::now() < deadline) return;
    }
}

// Reads and handles what the compositor sent, waiting up to timeoutMs for
// it (or for a wake-up, a signal, a key to repeat), then follows what
// changed; false once the window cannot go on.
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
    if (wait_.TakeSignal()) signalled_ = true;
    if (fds[1].revents & POLLIN) Repeat();
    if (wl_display_dispatch_pending(d) < 0) return Broke();
    if (open_ && (changed_ || (unsettledUntil_ && Clock::now() >= *unsettledUntil_))) Follow();
    if (starved_ && frames_.AnyFree()) {
        starved_ = false;
        pending_.push_back(Event{.kind = Event::Kind::Repaint});
    }
    return !lost_;
}

bool WaylandWindow::WaitUntil(Clock::time_point deadline, bool (WaylandWindow::*done)() const) {
    while (!(this->*done)()) {
        const int left = MsUntil(deadline);
        if (left <= 0 || !Pump(left)) return false;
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
        if (std::exchange(signalled_, false) || wait_.TakeSignal()) {
            event = Event{.kind = Event::Kind::Terminate};
            return true;
        }
        if (wait_.TakeWake()) return false;
        int left = -1;
        if (timeoutMs >= 0) {
            left = MsUntil(deadline);
            if (left <= 0 && looked) return false;
        }
        if (lost_) {
            wait_.Wait({}, left);  // only wake-ups and signals are left to wait for
            if (left >= 0) return false;
            continue;
        }
        if (unsettledUntil_) {  // back in time to end the window if the change stays unmended
            const int settle = MsUntil(*unsettledUntil_);
            left = left < 0 ? settle : std::min(left, settle);
        }
        Pump(left);
    }
}

// --- frames -------------------------------------------------------------------

PelView WaylandWindow::BeginFrame(std::vector<RECTL>& damage) {
    // The compositor still reads every buffer: until it lets one go.
    if (!lost_ && !frames_.AnyFree() && !WaitUntil(Clock::now() + kBufferWait, &WaylandWindow::BufferFree)) {
        starved_ = !lost_;
        return {};
    }
    if (lost_) return {};
    if (transform_ == WL_OUTPUT_TRANSFORM_NORMAL) {
        current_ = frames_.Next(damage);
        return frames_.View();
    }
    if (!upright_.Valid()) {
        upright_ = Surface(width_, height_, PixelFormat::Xrgb8888);
        if (!upright_.Valid()) {
            End("no memory for a screen of " + Size(width_, height_) + " to turn onto " + output_.Described());
            return {};
        }
        uprightStale_ = true;
    }
    if (std::exchange(uprightStale_, false)) damage.assign(1, RECTL{0, 0, width_, height_});
    // Composed upright, copied turned into the buffer with what it missed.
    turnedDamage_ = damage;
    current_ = frames_.Next(turnedDamage_);
    return upright_.View();
}

void WaylandWindow::Present(std::span<const RECTL> damage) {
    if (lost_ || !current_) return;
    if (transform_ != WL_OUTPUT_TRANSFORM_NORMAL)
        for (const RECTL& r : turnedDamage_) CopyTurned(upright_.View(), r, transform_, frames_.Pels(), frames_.Stride());
    wl_surface_attach(surface_, current_, 0, 0);
    for (const RECTL& r : damage) {
        const BufferBox b = TurnedBox(r, width_, height_, transform_);
        wl_surface_damage_buffer(surface_, b.x, b.y, b.width, b.height);
    }
    Declare();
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
