// The display over one full-screen SDL window: frames composed into its
// window surface, host events in the system's terms.
#pragma once

#include <SDL.h>

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "display/display.h"
#include "display/host_wait.h"
#include "display/sdl/sdl_x11.h"
#include "display/sdl/x11_frames.h"

namespace pm::display {

// The window surface formats whose pels are ours byte for byte.
bool FormatFromSdl(Uint32 sdlFormat, PixelFormat& format);

class SdlWindow final : public Display {
public:
    using Verified = std::function<void(const Verification&)>;
    // Takes the window on display monitor, its X11 link where it is an X11
    // window (and SDL's video, which it quits at the end). verified, when
    // given, hears what reading the screen back finds (X11 only).
    SdlWindow(SDL_Window* window, std::unique_ptr<X11Link> x11, int monitor, LONG width, LONG height,
              PixelFormat format, Verified verified);
    ~SdlWindow() override;

    LONG Width() const override { return width_; }
    LONG Height() const override { return height_; }
    PixelFormat Format() const override { return format_; }
    ShownAs Shown() const override { return shownOutput_; }

    PelView BeginFrame(std::vector<RECTL>& damage) override;
    void Present(std::span<const RECTL> damage) override;
    bool RequestFrame() override;

    bool WaitEvent(Event& event, int timeoutMs) override;
    void Wake() override { wait_.Wake(); }

    void SetTitle(std::string_view title) override;
    void Minimize() override;
    void Restore() override;

    std::string Failure() const override { return failure_; }

    SDL_Window* Handle() const { return window_; }
    X11Link* X11() const { return x11_.get(); }
    // The output as the window was opened on it: a change to it while the
    // program runs ends the program (X11).
    void WatchOutput(const OutputTransform& opened) { output_ = opened; }

private:
    bool Lost() const { return x11_ && x11_->Lost(); }
    bool NextEvent(Event& event);
    bool FrameShown(Event& event);
    void WaitForInput(int timeoutMs);
    SDL_Surface* Target();
    void ShowAll();
    void CheckMonitor();
    std::string OutputChange() const;
    void CheckOutput();
    void Verify();
    void EndWith(std::string why);
    void ToScreen(int wx, int wy, Event& out) const;
    bool Translate(const SDL_Event& e, Event& out);
    bool TranslateWindow(const SDL_WindowEvent& w, Event& out);

    SDL_Window* const window_;
    const int monitor_;
    const LONG width_, height_;
    const PixelFormat format_;
    const Verified verified_;
    std::unique_ptr<X11Link> x11_;
    ShownAs shownOutput_;
    std::unique_ptr<X11FrameClock> frameClock_;  // null without X11's Present
    HostWait wait_;
    SDL_Surface* shown_ = nullptr;  // the window surface composed into last
    std::vector<SDL_Rect> rects_;
    std::deque<Event> pending_;     // events due that SDL did not deliver
    bool minimized_ = false;
    bool lostSaid_ = false;
    std::optional<OutputTransform> output_;
    bool misplaced_ = false;  // not where it was opened any more: said once as Lost
    std::chrono::steady_clock::time_point verifyDue_;  // when the screen is read back next (with verified_)
    std::string failure_;
};

}  // namespace pm::display
