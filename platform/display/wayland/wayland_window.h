// The display over one full-screen xdg-shell surface on one output: frames
// from shared-memory buffers in the output's own orientation and size, input
// through the seat. Opening (OpenWayland) makes one; its input lives in
// wayland_input.cpp.
//
// The screen's size is fixed while the display is open: when the output
// changes under the image, the window follows what keeps that size (another
// scale, a transform that keeps the sides, a new place) and declares its
// buffer anew; what does not (another mode, a quarter turn, the output gone,
// a scale at which pels cannot map 1:1) ends it as a lost display, saying why.
#pragma once

#include <xkbcommon/xkbcommon.h>

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/fd.h"
#include "display/display.h"
#include "display/host_wait.h"
#include "display/wayland/shm_frames.h"
#include "display/wayland/surface_scale.h"
#include "display/wayland/wayland_connection.h"

struct xdg_surface;
struct xdg_toplevel;
struct wp_viewport;
struct wp_fractional_scale_v1;
struct zwp_idle_inhibitor_v1;
struct xdg_surface_listener;
struct xdg_toplevel_listener;
struct wp_fractional_scale_v1_listener;

namespace pm::display::wayland {

class WaylandWindow final : public Display {
public:
    // On one of the connection's outputs; Open makes the window.
    WaylandWindow(std::unique_ptr<Connection> connection, const Output& output);
    ~WaylandWindow() override;

    // appId names the desktop entry the window belongs to; what works but
    // not 1:1 goes to *warnings.
    Result<void> Open(const std::string& appId, std::vector<std::string>* warnings);

    LONG Width() const override { return width_; }
    LONG Height() const override { return height_; }
    PixelFormat Format() const override { return PixelFormat::Xrgb8888; }
    // The whole pels per unit the compositor showed the window at when it
    // opened (on a fraction the whole part), and the mode's refresh rate.
    ShownAs Shown() const override { return shown_; }

    PelView BeginFrame(std::vector<RECTL>& damage) override;
    void Present(std::span<const RECTL> damage) override;
    void Sync(Until until) override;
    bool RequestFrame() override;

    bool WaitEvent(Event& event, int timeoutMs) override;
    void Wake() override { wait_.Wake(); }

    void SetTitle(std::string_view title) override;
    void Minimize() override;
    void Restore() override;

    std::string Failure() const override { return failure_; }

private:
    bool Pump(int timeoutMs);
    bool Broke();
    void End(std::string why);
    bool WaitUntil(Clock::time_point deadline, bool (WaylandWindow::*done)() const);
    bool Configured() const { return configured_; }
    bool Entered() const { return !entered_.empty(); }
    bool BufferFree() const { return frames_.AnyFree(); }
    bool FrameUsed() const { return !frameCallback_; }
    bool RequestsHandled() const { return !syncCallback_; }
    bool FrameShown(Event& event);
    void Flush();
    ScaleFacts Facts() const;
    void Follow();
    void Declare();
    static void OutputChanged(void* self, const Output& output);
    void Pointer(Event::Kind kind, wl_fixed_t x, wl_fixed_t y);
    void ToScreen(Event& e) const;
    void Key(uint32_t key, bool down);
    void Repeat();
    void StopRepeat();
    static void SeatChanged(void* self);

    static const wl_surface_listener kSurfaceListener;
    static const wl_callback_listener kDoneListener;
    static const xdg_surface_listener kXdgSurfaceListener;
    static const xdg_toplevel_listener kToplevelListener;
    static const wp_fractional_scale_v1_listener kFractionalListener;
    static const wl_keyboard_listener kKeyboardListener;
    static const wl_pointer_listener kPointerListener;

    std::unique_ptr<Connection> c_;
    const Output& output_;       // one of c_'s
    const OutputState opened_;   // as it was when the window opened
    const LONG width_, height_;  // the screen: the output as the user sees it
    HostWait wait_;
    UniqueFd repeatTimer_;
    ShmFrames frames_;
    wl_buffer* current_ = nullptr;  // the buffer composed into
    bool starved_ = false;          // a frame was dropped for want of a free buffer
    wl_callback* frameCallback_ = nullptr;  // the last frame presented, until the compositor has drawn it
    wl_callback* syncCallback_ = nullptr;   // until the compositor has handled the requests before it
    bool frameWanted_ = false;              // RequestFrame: a Kind::Frame once frameCallback_ is done
    uint64_t framesShown_ = 0;

    // Where the output is turned, frames are composed upright here and
    // copied turned into the buffer (what it missed too: turnedDamage_).
    int32_t transform_ = 0;  // the output's, in which the buffers are drawn
    Surface upright_;
    bool uprightStale_ = false;  // holds no screen yet: the next frame composes all of it
    std::vector<RECTL> turnedDamage_;

    wl_surface* surface_ = nullptr;
    xdg_surface* xdgSurface_ = nullptr;
    xdg_toplevel* toplevel_ = nullptr;
    wp_viewport* viewport_ = nullptr;
    wp_fractional_scale_v1* fractional_ = nullptr;
    zwp_idle_inhibitor_v1* inhibitor_ = nullptr;
    wl_keyboard* keyboard_ = nullptr;
    wl_pointer* pointer_ = nullptr;

    xkb_context* xkb_ = nullptr;
    xkb_keymap* keymap_ = nullptr;
    xkb_state* keys_ = nullptr;
    int32_t repeatRate_ = 25, repeatDelay_ = 600;  // until the compositor says
    uint32_t repeatKey_ = 0;                        // evdev code, 0 for none

    bool configured_ = false;
    int logicalWidth_ = 0, logicalHeight_ = 0;  // the surface's size the compositor asked for; 0: left to the window
    int pendingWidth_ = 0, pendingHeight_ = 0;
    int32_t preferred120_ = 0;                  // wp_fractional_scale_v1's, 0 until told
    std::vector<wl_output*> entered_;
    double pointerX_ = 0, pointerY_ = 0;

    // How the buffer is declared (buffer scale, viewport, transform), and
    // whether that must be done again with the next commit.
    Presentation presentation_;
    bool declare_ = true;
    // Something changed that the window must look at again (Follow), and
    // until when a change that leaves pels off their pixels may still be
    // mended by the rest of it before the window ends.
    bool open_ = false;  // Open is done: from now on changes are followed
    ShownAs shown_;
    bool changed_ = false;
    std::optional<Clock::time_point> unsettledUntil_;

    std::deque<Event> pending_;
    bool signalled_ = false;      // a termination signal came
    bool broken_ = false;         // the connection is gone
    bool lost_ = false, lostSaid_ = false;
    std::string failure_;
};

}  // namespace pm::display::wayland
