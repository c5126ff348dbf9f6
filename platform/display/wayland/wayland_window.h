// The display over one full-screen xdg-shell surface on one output: frames
// from shared-memory buffers at the output's physical size, input through the
// seat. Opening (OpenWayland) makes one; its input lives in wayland_input.cpp.
#pragma once

#include <xkbcommon/xkbcommon.h>

#include <algorithm>
#include <chrono>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "base/fd.h"
#include "display/display.h"
#include "display/host_wait.h"
#include "display/wayland/shm_frames.h"
#include "display/wayland/wayland_connection.h"

struct xdg_surface;
struct xdg_toplevel;
struct wp_viewport;
struct wp_fractional_scale_v1;
struct xdg_surface_listener;
struct xdg_toplevel_listener;
struct wp_fractional_scale_v1_listener;

namespace pm::display::wayland {

using Clock = std::chrono::steady_clock;

// "output NAME (WxH, scale S)", for messages.
std::string Describe(const Output& o);

class WaylandWindow final : public Display {
public:
    // On one of the connection's outputs; Open makes the window.
    WaylandWindow(std::unique_ptr<Connection> connection, const Output& output);
    ~WaylandWindow() override;

    // False with the reason in *error; what works but not 1:1 goes to *warnings.
    Result<void> Open(std::vector<std::string>* warnings);

    LONG Width() const override { return width_; }
    LONG Height() const override { return height_; }
    PixelFormat Format() const override { return PixelFormat::Xrgb8888; }
    // The logical size against the mode: on a fraction the whole part.
    ShownAs Shown() const override {
        return {std::max(1, output_.modeWidth / std::max(1, output_.LogicalWidth())), output_.refreshMilliHz};
    }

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
    bool WaitUntil(Clock::time_point deadline, bool (WaylandWindow::*done)() const);
    bool Configured() const { return configured_; }
    bool Entered() const { return !entered_.empty(); }
    bool BufferFree() const { return frames_.AnyFree(); }
    bool FrameUsed() const { return !frameCallback_; }
    bool RequestsHandled() const { return !syncCallback_; }
    bool FrameShown(Event& event);
    void Flush();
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
    const Output& output_;  // one of c_'s
    const LONG width_, height_;
    HostWait wait_;
    UniqueFd repeatTimer_;
    ShmFrames frames_;
    wl_buffer* current_ = nullptr;  // the buffer composed into
    bool starved_ = false;          // a frame was dropped for want of a free buffer
    wl_callback* frameCallback_ = nullptr;  // the last frame presented, until the compositor has drawn it
    wl_callback* syncCallback_ = nullptr;   // until the compositor has handled the requests before it
    bool frameWanted_ = false;              // RequestFrame: a Kind::Frame once frameCallback_ is done
    uint64_t framesShown_ = 0;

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

}  // namespace pm::display::wayland
