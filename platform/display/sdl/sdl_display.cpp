#include "display/sdl/sdl_display.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "display/sdl/sdl_keys.h"

namespace pm::display {

bool IsVirtualDriver(const char* name) {
    return name && (std::strcmp(name, "offscreen") == 0 || std::strcmp(name, "dummy") == 0);
}

namespace {

constexpr const char* kNoDisplay =
    "no display found (DISPLAY / WAYLAND_DISPLAY unset or unreachable); "
    "use --render FILE.png to write the test image without a display";

// The window surface formats whose pels are ours byte for byte.
bool FormatFromSdl(Uint32 sdlFormat, PixelFormat& format) {
    switch (sdlFormat) {
        case SDL_PIXELFORMAT_XRGB8888:
        case SDL_PIXELFORMAT_ARGB8888: format = PixelFormat::Xrgb8888; return true;
        case SDL_PIXELFORMAT_RGB565: format = PixelFormat::Rgb565; return true;
        default: return false;
    }
}

int ButtonFromSdl(Uint8 button) {
    switch (button) {
        case SDL_BUTTON_LEFT: return 1;
        case SDL_BUTTON_RIGHT: return 2;
        case SDL_BUTTON_MIDDLE: return 3;
        default: return 0;
    }
}

class SdlDisplay final : public Display {
public:
    SdlDisplay(SDL_Window* window, LONG width, LONG height, PixelFormat format, Uint32 wakeEvent)
        : window_(window), width_(width), height_(height), format_(format), wakeEvent_(wakeEvent) {}

    ~SdlDisplay() override {
        SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    LONG Width() const override { return width_; }
    LONG Height() const override { return height_; }
    PixelFormat Format() const override { return format_; }

    // The window surface is the frame buffer (top-down rows, shared memory
    // with the X server where it can be): the platform composes into it.
    PelView BeginFrame(std::vector<RECTL>& damage) override {
        SDL_Surface* target = Target();
        if (!target) return {};
        if (target != shown_) {
            // New memory: nothing of the old frame is in it.
            shown_ = target;
            damage.assign(1, RECTL{0, 0, width_, height_});
        }
        if (SDL_MUSTLOCK(target) && SDL_LockSurface(target) != 0) return {};
        return PelView::TopDown(static_cast<uint8_t*>(target->pixels), size_t(target->pitch), width_, height_,
                                format_);
    }

    void Present(std::span<const RECTL> damage) override {
        if (!shown_) return;
        if (SDL_MUSTLOCK(shown_)) SDL_UnlockSurface(shown_);
        rects_.clear();
        for (const RECTL& r : damage)
            rects_.push_back({int(r.xLeft), int(height_ - r.yTop), int(r.xRight - r.xLeft), int(r.yTop - r.yBottom)});
        if (!rects_.empty()) SDL_UpdateWindowSurfaceRects(window_, rects_.data(), int(rects_.size()));
    }

    bool WaitEvent(Event& event, int timeoutMs) override {
        const Uint64 deadline = timeoutMs > 0 ? SDL_GetTicks64() + Uint64(timeoutMs) : 0;
        for (;;) {
            SDL_Event e;
            int got;
            if (timeoutMs < 0) {
                got = SDL_WaitEvent(&e);
            } else if (timeoutMs == 0) {
                got = SDL_PollEvent(&e);
            } else {
                Uint64 now = SDL_GetTicks64();
                if (now >= deadline) return false;
                got = SDL_WaitEventTimeout(&e, int(deadline - now));
            }
            if (!got) return false;
            if (e.type == wakeEvent_) return false;
            if (Translate(e, event)) return true;
            if (exposed_) {
                exposed_ = false;
                event = Event{.kind = Event::Kind::Repaint};
                return true;
            }
        }
    }

    void Wake() override {
        SDL_Event e{};
        e.type = wakeEvent_;
        SDL_PushEvent(&e);
    }

    void SetTitle(std::string_view title) override {
        SDL_SetWindowTitle(window_, std::string(title).c_str());
    }
    // The state changes the platform asks for are not echoed back as events.
    void Minimize() override {
        minimized_ = true;
        SDL_MinimizeWindow(window_);
    }
    void Restore() override {
        minimized_ = false;
        SDL_RestoreWindow(window_);
    }

private:
    // The window surface when it is the screen's size and format, else null.
    SDL_Surface* Target() {
        SDL_Surface* target = SDL_GetWindowSurface(window_);
        PixelFormat format;
        if (!target || target->w != width_ || target->h != height_ || !FormatFromSdl(target->format->format, format) ||
            format != format_)
            return nullptr;
        return target;
    }

    // Shows again what the window surface holds, after the host lost it; a
    // new surface (SDL makes one when the window was resized) holds nothing
    // yet, so the platform composes all of it.
    void ShowAll() {
        SDL_Surface* target = Target();
        if (target && target == shown_) SDL_UpdateWindowSurface(window_);
        if (target && shown_ && target != shown_) exposed_ = true;
    }

    // Window coordinates (top-down, maybe in scaled points) to screen pels.
    void ToScreen(int wx, int wy, Event& out) const {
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

    bool Translate(const SDL_Event& e, Event& out) {
        out = Event{};
        switch (e.type) {
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                out = KeyEventFromSdl(e.key);
                // Without a window manager nobody turns Alt+F4 into a close request.
                if (out.vk == VK_F4 && (out.kc & KC_ALT)) {
                    if (!out.down) return false;
                    if (out.repeat) return false;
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
            default:
                return false;
        }
    }

    bool TranslateWindow(const SDL_WindowEvent& w, Event& out) {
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
                return false;
            default:
                return false;
        }
    }

    SDL_Window* const window_;
    const LONG width_, height_;
    const PixelFormat format_;
    const Uint32 wakeEvent_;
    SDL_Surface* shown_ = nullptr;  // the window surface composed into last
    std::vector<SDL_Rect> rects_;
    bool minimized_ = false;
    bool exposed_ = false;  // a Repaint is due
};

std::unique_ptr<Display> Fail(std::string* error, std::string message, SDL_Window* window = nullptr) {
    if (window) SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if (error) *error = std::move(message);
    return nullptr;
}

// Starts SDL's video on a host that can be there and reads the chosen
// monitor's native mode; false with one line in *error.
bool InitVideo(const SdlOptions& options, SDL_DisplayMode* mode, std::string* error) {
    // Without this the window surface goes through software OpenGL, many times slower.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // A test pattern stays up when the user works on another monitor.
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    // Closing the window is a Close request; SDL_QUIT then means only a signal.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    const char* userDrivers = std::getenv("SDL_VIDEODRIVER");
    if (!userDrivers) {
        // Only the hosts that can be there: probing Wayland without a
        // compositor makes its library print to stderr.
        std::string drivers;
        if (std::getenv("DISPLAY")) drivers += "x11,";
        if (std::getenv("WAYLAND_DISPLAY")) drivers += "wayland,";
        drivers += "kmsdrm";
        if (options.allowVirtual) drivers += ",offscreen";
        SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        if (error) {
            *error = userDrivers ? std::string("cannot open the display with SDL_VIDEODRIVER=") + userDrivers +
                                       ": " + SDL_GetError()
                                 : kNoDisplay;
        }
        return false;
    }
    std::string problem;
    const int monitors = SDL_GetNumVideoDisplays();
    if (!options.allowVirtual && IsVirtualDriver(SDL_GetCurrentVideoDriver())) {
        problem = kNoDisplay;
    } else if (options.monitor < 0 || options.monitor >= monitors) {
        problem = "display " + std::to_string(options.monitor) + " does not exist; " + std::to_string(monitors) +
                  (monitors == 1 ? " display" : " displays") + " found (0 .. " + std::to_string(monitors - 1) + ")";
    } else if (SDL_GetDesktopDisplayMode(options.monitor, mode) != 0) {
        problem = std::string("cannot read the display mode: ") + SDL_GetError();
    }
    if (problem.empty()) return true;
    Fail(error, problem);
    return false;
}

}  // namespace

bool QueryNativeSize(int monitor, LONG* width, LONG* height, std::string* error) {
    SdlOptions options;
    options.monitor = monitor;
    SDL_DisplayMode mode;
    if (!InitVideo(options, &mode, error)) return false;
    *width = mode.w;
    *height = mode.h;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return true;
}

std::unique_ptr<Display> OpenSdl(const SdlOptions& options, std::string* error) {
    SDL_DisplayMode mode;
    if (!InitVideo(options, &mode, error)) return nullptr;

    const Uint32 wakeEvent = SDL_RegisterEvents(1);
    if (wakeEvent == Uint32(-1)) return Fail(error, "cannot register the wake-up event");

    SDL_Window* window = SDL_CreateWindow(
        "", SDL_WINDOWPOS_CENTERED_DISPLAY(options.monitor), SDL_WINDOWPOS_CENTERED_DISPLAY(options.monitor),
        mode.w, mode.h, SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_BORDERLESS | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) return Fail(error, std::string("cannot create the window: ") + SDL_GetError());

    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (!surface) return Fail(error, std::string("cannot get the window surface: ") + SDL_GetError(), window);
    PixelFormat format;
    if (!FormatFromSdl(surface->format->format, format)) {
        const int bits = SDL_BITSPERPIXEL(surface->format->format);
        std::string message = bits == 16 || bits == 24 || bits == 32
            ? std::string("unsupported pixel format ") + SDL_GetPixelFormatName(surface->format->format) +
                  " (use depth 24 or 16 in RGB order)"
            : "unsupported pixel depth " + std::to_string(bits) + " bits (use 24 or 16)";
        return Fail(error, message, window);
    }
    if (surface->w != mode.w || surface->h != mode.h) {
        std::fprintf(stderr,
                     "kaldovir: warning: the desktop scales the window (HiDPI or fractional scaling): "
                     "display mode %dx%d, window %dx%d pixels; screen pels will not map 1:1 to the monitor\n",
                     mode.w, mode.h, surface->w, surface->h);
    }
    // Screen pels are window pixels: the platform draws what can be shown exactly.
    return std::make_unique<SdlDisplay>(window, surface->w, surface->h, format, wakeEvent);
}

}  // namespace pm::display
