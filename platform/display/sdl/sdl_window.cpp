#include "display/sdl/sdl_window.h"

#include <SDL_syswm.h>

#include <algorithm>
#include <chrono>

#include "base/wait_rule.h"
#include "display/sdl/sdl_keys.h"

namespace pm::display {

namespace {

int ButtonFromSdl(Uint8 button) {
    switch (button) {
        case SDL_BUTTON_LEFT: return 1;
        case SDL_BUTTON_RIGHT: return 2;
        case SDL_BUTTON_MIDDLE: return 3;
        default: return 0;
    }
}

// How often a driver without a connection to watch (kmsdrm) looks for input.
constexpr int kPollMs = 10;
// How often the screen is read back while nothing is drawn: a window that
// appears over the image is found within this time.
constexpr auto kVerifyEvery = std::chrono::seconds(1);

}  // namespace

bool FormatFromSdl(Uint32 sdlFormat, PixelFormat& format) {
    switch (sdlFormat) {
        case SDL_PIXELFORMAT_XRGB8888:
        case SDL_PIXELFORMAT_ARGB8888: format = PixelFormat::Xrgb8888; return true;
        case SDL_PIXELFORMAT_RGB565: format = PixelFormat::Rgb565; return true;
        default: return false;
    }
}

SdlWindow::SdlWindow(SDL_Window* window, std::unique_ptr<X11Link> x11, int monitor, LONG width, LONG height,
                     PixelFormat format, Verified verified)
    : window_(window), monitor_(monitor), width_(width), height_(height), format_(format), verified_(std::move(verified)),
      x11_(std::move(x11)), frameClock_(X11FrameClock::Of(window)) {
    // The X events themselves, for RandR's news of the outputs.
    if (x11_) SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    if (x11_) shownOutput_.scale = x11_->DesktopScale();
    SDL_DisplayMode mode;
    if (SDL_GetCurrentDisplayMode(monitor, &mode) == 0 && mode.refresh_rate > 0)
        shownOutput_.refreshMilliHz = mode.refresh_rate * 1000;
}

SdlWindow::~SdlWindow() {
    // Over a broken connection SDL would wait for ever: what it holds goes with the process.
    if (frameClock_ && Lost()) frameClock_->Abandon();
    if (Lost()) return;
    frameClock_.reset();  // while the connection is there
    // SDL hides a mapped window before destroying it and then waits, without
    // a limit, for an event saying it was unmapped; off the screen already,
    // it does not wait.
    if (x11_) x11_->Unmap();
    SDL_DestroyWindow(window_);
    if (Lost()) return;
    // The server may go while SDL closes the connection (weston ends its
    // Xwayland with the last window): the link hears of it until then, so
    // that it is no error at the end of the program.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if (x11_) x11_->Closed();
}

// The window surface when it is the screen's size and format, else null.
SDL_Surface* SdlWindow::Target() {
    if (Lost()) return nullptr;
    SDL_Surface* target = SDL_GetWindowSurface(window_);
    PixelFormat format;
    if (!target || target->w != width_ || target->h != height_ || !FormatFromSdl(target->format->format, format) ||
        format != format_)
        return nullptr;
    return target;
}

// The window surface is the frame buffer (top-down rows, shared memory with
// the X server where it can be): the platform composes into it.
PelView SdlWindow::BeginFrame(std::vector<RECTL>& damage) {
    AssertMayWaitForDisplay();
    SDL_Surface* target = Target();
    if (!target) return {};
    if (target != shown_) {
        // New memory: nothing of the old frame is in it.
        shown_ = target;
        damage.assign(1, RECTL{0, 0, width_, height_});
    }
    if (SDL_MUSTLOCK(target) && SDL_LockSurface(target) != 0) return {};
    return PelView::TopDown(static_cast<uint8_t*>(target->pixels), size_t(target->pitch), width_, height_, format_);
}

void SdlWindow::Present(std::span<const RECTL> damage) {
    AssertMayWaitForDisplay();  // SDL syncs with the server, --verify reads the screen back
    if (!shown_ || Lost()) return;
    if (SDL_MUSTLOCK(shown_)) SDL_UnlockSurface(shown_);
    rects_.clear();
    for (const RECTL& r : damage)
        rects_.push_back({int(r.xLeft), int(height_ - r.yTop), int(r.xRight - r.xLeft), int(r.yTop - r.yBottom)});
    if (!rects_.empty()) SDL_UpdateWindowSurfaceRects(window_, rects_.data(), int(rects_.size()));
    // SDL has synced with the server: the screen holds the frame now.
    Verify();
}

// Reads the screen back and tells what it found; an output that is not as
// the image was made for is never exact, whatever the screen's pels hold.
void SdlWindow::Verify() {
    if (!verified_ || !x11_ || Lost()) return;
    verifyDue_ = std::chrono::steady_clock::now() + kVerifyEvery;
    if (!shown_) return;  // nothing presented yet
    if (std::string why = OutputChange(); !why.empty())
        verified_(Verification{.width = width_, .height = height_, .problem = std::move(why)});
    else
        verified_(x11_->Compare(*shown_));
}

// Shows again what the window surface holds, after the host lost it; a new
// surface (SDL makes one when the window was resized) holds nothing yet, so
// the platform composes all of it.
void SdlWindow::ShowAll() {
    SDL_Surface* target = Target();
    if (target && target == shown_) SDL_UpdateWindowSurface(window_);
    if (target && shown_ && target != shown_) pending_.push_back(Event{.kind = Event::Kind::Repaint});
}

void SdlWindow::EndWith(std::string why) {
    misplaced_ = true;
    failure_ = std::move(why);
    pending_.push_back(Event{.kind = Event::Kind::Lost});
}

// A window manager may put the window on another monitor once it is up
// (Xwayland under sway takes the focused output): that ends the program, as
// the image is not where it was asked for.
void SdlWindow::CheckMonitor() {
    int x, y, w, h;
    if (!x11_ || misplaced_ || !x11_->Place(&x, &y, &w, &h)) return;
    const SDL_Point centre{x + w / 2, y + h / 2};
    SDL_Rect b;
    if (SDL_GetDisplayBounds(monitor_, &b) == 0 && SDL_PointInRect(&centre, &b)) return;
    for (int i = 0, n = SDL_GetNumVideoDisplays(); i < n; ++i)
        if (SDL_GetDisplayBounds(i, &b) == 0 && SDL_PointInRect(&centre, &b))
            return EndWith("the window went to display " + std::to_string(i) + ", not to display " +
                           std::to_string(monitor_) + " as asked (the window manager put it there)");
}

// How the output the image was made for changed its mode, place, scale or
// rotation since; empty while it shows the screen as it did.
std::string SdlWindow::OutputChange() const {
    if (!x11_ || !output_) return {};
    const OutputTransform& was = *output_;
    OutputTransform now;
    if (!x11_->OutputAt(was.x, was.y, &now) || now.output != was.output)
        return "output " + was.output + " moved or was turned off";
    if (now.modeWidth != was.modeWidth || now.modeHeight != was.modeHeight)
        return "output " + was.output + " changed to " + std::to_string(now.modeWidth) + "x" +
               std::to_string(now.modeHeight) + " (the image is " + std::to_string(was.modeWidth) + "x" +
               std::to_string(was.modeHeight) + ")";
    if (now.matrix != was.matrix || now.rotation != was.rotation)
        return "output " + was.output + " changed its scale, rotation or transform";
    return {};
}

// A change under the image, which was made for the output as it was, ends
// the program too.
void SdlWindow::CheckOutput() {
    if (misplaced_) return;
    if (std::string changed = OutputChange(); !changed.empty())
        EndWith(changed + " while the program ran; start the program again");
}

bool SdlWindow::NextEvent(Event& event) {
    if (!pending_.empty()) {
        event = pending_.front();
        pending_.pop_front();
        return true;
    }
    if (FrameShown(event)) return true;
    if (!Lost()) {
        SDL_Event e;
        while (!Lost() && SDL_PollEvent(&e)) {
            if (Translate(e, event)) return true;
            if (!pending_.empty()) return NextEvent(event);
        }
        if (FrameShown(event)) return true;  // read along with SDL's events
    }
    if (Lost() && !lostSaid_) {
        lostSaid_ = true;
        failure_ = "the connection to the X display " + x11_->Name() + " was lost";
        event = Event{.kind = Event::Kind::Lost};
        return true;
    }
    if (wait_.TakeSignal()) {
        event = Event{.kind = Event::Kind::Terminate};
        return true;
    }
    return false;
}

// Blocks until input may be there: the X connection readable, a wake-up or
// a signal, or the time is up.
void SdlWindow::WaitForInput(int timeoutMs) {
    if (!x11_ || Lost()) {
        wait_.Wait({}, timeoutMs < 0 || timeoutMs > kPollMs ? (Lost() ? timeoutMs : kPollMs) : timeoutMs);
        return;
    }
    pollfd connection{x11_->Fd(), POLLIN, 0};
    wait_.Wait({&connection, 1}, timeoutMs);
    if (connection.revents & (POLLIN | POLLHUP | POLLERR)) x11_->Read();
}

// X11 with Present: the window's next vertical blank, asked of the server
// (the image presented last is in the server's screen by then).
bool SdlWindow::RequestFrame() {
    if (!frameClock_ || Lost()) return false;
    frameClock_->Request();
    return true;
}

bool SdlWindow::FrameShown(Event& event) {
    uint64_t msc = 0;
    if (!frameClock_ || Lost() || !frameClock_->TakeShown(&msc)) return false;
    event = Event{.kind = Event::Kind::Frame, .sequence = msc};
    return true;
}

bool SdlWindow::WaitEvent(Event& event, int timeoutMs) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs > 0 ? timeoutMs : 0);
    const auto until = [](Clock::time_point t) {
        return int(std::max<int64_t>(std::chrono::ceil<std::chrono::milliseconds>(t - Clock::now()).count(), 0));
    };
    for (;;) {
        if (NextEvent(event)) return true;
        if (wait_.TakeWake()) return false;
        if (verified_ && Clock::now() >= verifyDue_) Verify();
        int left = -1;
        if (timeoutMs >= 0) {
            left = until(deadline);
            if (left <= 0) return false;
        }
        if (verified_ && x11_ && !Lost()) left = left < 0 ? until(verifyDue_) : std::min(left, until(verifyDue_));
        WaitForInput(left);
    }
}

void SdlWindow::SetTitle(std::string_view title) {
    if (!Lost()) SDL_SetWindowTitle(window_, std::string(title).c_str());
}

// The state changes the platform asks for are not echoed back as events.
void SdlWindow::Minimize() {
    minimized_ = true;
    if (!Lost()) SDL_MinimizeWindow(window_);
}

void SdlWindow::Restore() {
    minimized_ = false;
    if (!Lost()) SDL_RestoreWindow(window_);
}

// Window coordinates (top-down, maybe in scaled points) to screen pels.
void SdlWindow::ToScreen(int wx, int wy, Event& out) const {
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    LONG x = wx, y = wy;
    if (ww > 0 && wh > 0 && (ww != width_ || wh != height_)) {
        x = LONG(int64_t(wx) * width_ / ww);
        y = LONG(int64_t(wy) * height_ / wh);
    }
    out.x = x;
    out.y = height_ - 1 - y;
}

bool SdlWindow::Translate(const SDL_Event& e, Event& out) {
    out = Event{};
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            out = KeyEventFromSdl(e.key);
            // Without a window manager nobody turns Alt+F4 into a close request.
            if (out.vk == VK_F4 && (out.kc & KC_ALT)) {
                if (!out.down || out.repeat) return false;
                out = Event{.kind = Event::Kind::Close};
            }
            return true;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            out.kind = Event::Kind::Button;
            out.button = ButtonFromSdl(e.button.button);
            if (!out.button) return false;
            out.down = e.type == SDL_MOUSEBUTTONDOWN;
            out.kc = KcFromSdlMod(Uint16(SDL_GetModState()));
            ToScreen(e.button.x, e.button.y, out);
            return true;
        case SDL_MOUSEMOTION:
            out.kind = Event::Kind::Motion;
            out.kc = KcFromSdlMod(Uint16(SDL_GetModState()));
            ToScreen(e.motion.x, e.motion.y, out);
            return true;
        case SDL_QUIT:
            out.kind = Event::Kind::Close;
            return true;
        case SDL_WINDOWEVENT:
            return TranslateWindow(e.window, out);
        case SDL_SYSWMEVENT:
            if (!x11_ || e.syswm.msg->subsystem != SDL_SYSWM_X11) return false;
            if (x11_->OutputsChanged(e.syswm.msg->msg.x11.event)) CheckOutput();
            // Covered or uncovered: what the screen shows there is read back at once.
            if (e.syswm.msg->msg.x11.event.type == VisibilityNotify) verifyDue_ = {};
            return false;
        default:
            return false;
    }
}

bool SdlWindow::TranslateWindow(const SDL_WindowEvent& w, Event& out) {
    switch (w.event) {
        case SDL_WINDOWEVENT_CLOSE:
            out.kind = Event::Kind::Close;
            return true;
        case SDL_WINDOWEVENT_MINIMIZED:
            if (minimized_) return false;
            minimized_ = true;
            out.kind = Event::Kind::Minimize;
            return true;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
            ShowAll();
            if (!minimized_) return false;
            minimized_ = false;
            out.kind = Event::Kind::Restore;
            return true;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            ShowAll();
            CheckMonitor();
            verifyDue_ = {};
            return false;
        case SDL_WINDOWEVENT_MOVED:
            CheckMonitor();
            return false;
        default:
            return false;
    }
}

}  // namespace pm::display
