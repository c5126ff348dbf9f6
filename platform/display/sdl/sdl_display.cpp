#include "display/sdl/sdl_display.h"
#include "display/sdl/sdl_window.h"

#include <SDL.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace pm::display {

namespace {

constexpr const char* kNoDisplay = "no display found (DISPLAY / WAYLAND_DISPLAY unset or unreachable)";

bool IsVirtual(std::string_view name) {
    auto same = [&](std::string_view other) {
        if (name.size() != other.size()) return false;
        for (size_t i = 0; i < name.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(name[i])) != other[i]) return false;
        return true;
    };
    return same("offscreen") || same("dummy");
}

std::string Size(int w, int h) { return std::to_string(w) + "x" + std::to_string(h); }

std::string Rect(int x, int y, int w, int h) {
    return Size(w, h) + " at (" + std::to_string(x) + ", " + std::to_string(y) + ")";
}

// SDL starts an input method and a D-Bus session as its video starts. The
// program reads keys, not text, and needs neither: with no session bus,
// libdbus would launch one that outlives the program, and an input method
// may hold keys back from the window. While SDL starts, it sees a session
// bus address that connects nowhere (so it gives up D-Bus for good) and no
// input method server; the program's own environment is put back after.
class WithoutSessionServices {
public:
    WithoutSessionServices() {
        Set(0, "DBUS_SESSION_BUS_ADDRESS", "disabled:");
        Set(1, "XMODIFIERS", "@im=none");
    }
    ~WithoutSessionServices() {
        for (const Saved& s : saved_) {
            if (s.had)
                setenv(s.name, s.value.c_str(), 1);
            else
                unsetenv(s.name);
        }
    }
    WithoutSessionServices(const WithoutSessionServices&) = delete;
    WithoutSessionServices& operator=(const WithoutSessionServices&) = delete;

private:
    struct Saved {
        const char* name = nullptr;
        bool had = false;
        std::string value;
    };
    void Set(size_t i, const char* name, const char* value) {
        const char* was = std::getenv(name);
        saved_[i] = Saved{name, was != nullptr, was ? was : ""};
        setenv(name, value, 1);
    }
    Saved saved_[2];
};

// Starts SDL's video with the drivers asked for, or with the hosts that can
// be there.
Result<void> InitVideo(const std::string& drivers, bool allowVirtual) {
    // Without this the window surface goes through software OpenGL, many times slower.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // A test pattern stays up when the user works on another monitor.
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    // Closing the window is a Close request, and the termination signals are
    // the driver's to watch (HostWait), not SDL's.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // The driver holds the screen saver off itself (SDL would ask over D-Bus first).
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    std::string tried = drivers;
    if (tried.empty()) {
        // Only the hosts that can be there: probing Wayland without a
        // compositor makes its library print to stderr. The console is the
        // program's own driver's.
        if (std::getenv("DISPLAY")) tried = "x11";
        if (allowVirtual) tried += tried.empty() ? "offscreen" : ",offscreen";
        if (tried.empty()) return NoDisplay(kNoDisplay);
    }
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, tried.c_str(), SDL_HINT_OVERRIDE);
    // A server lost from the moment SDL connects is the driver's to report.
    QuietXlibIOErrors();
    int started;
    {
        WithoutSessionServices hidden;
        started = SDL_InitSubSystem(SDL_INIT_VIDEO);
    }
    if (started != 0) {
        if (drivers.empty()) return NoDisplay(kNoDisplay);
        return Failure{"cannot open the display with SDL's " + drivers + " driver: " + SDL_GetError()};
    }
    SDL_StopTextInput();  // keys only: no text input, no input method
    if (!allowVirtual && IsVirtual(SDL_GetCurrentVideoDriver())) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return NoDisplay(kNoDisplay);
    }
    return {};
}

// SDL puts a new window on the first display that holds its centre, and X11
// screens all begin at (0, 0): the centre must lie where, of the displays
// before it, none reaches. False when there is no such point.
bool PlaceFor(int monitor, int w, int h, int* x, int* y) {
    SDL_Rect b;
    if (SDL_GetDisplayBounds(monitor, &b) != 0) return false;
    const SDL_Point candidates[] = {{b.x + b.w / 2, b.y + b.h / 2}, {b.x + b.w - 1, b.y + b.h - 1},
                                    {b.x + b.w - 1, b.y},           {b.x, b.y + b.h - 1},
                                    {b.x, b.y}};
    for (const SDL_Point& p : candidates) {
        bool taken = false;
        for (int i = 0; i < monitor && !taken; ++i) {
            SDL_Rect other;
            taken = SDL_GetDisplayBounds(i, &other) == 0 && SDL_PointInRect(&p, &other);
        }
        if (!taken) {
            *x = p.x - w / 2;
            *y = p.y - h / 2;
            return true;
        }
    }
    return false;
}

// Why the window surface cannot be ours, in the user's terms.
std::string UnusableFormat(SDL_Surface* surface, const X11Link* x11) {
    if (x11 && x11->Depth() != 24 && x11->Depth() != 16)
        return "the X display " + x11->Name() + " runs at depth " + std::to_string(x11->Depth()) +
               "; the program shows depth 24 and 16 (start the X server at one of those)";
    if (!surface) return std::string("cannot get the window surface: ") + SDL_GetError();
    return std::string("the display's pixel format ") + SDL_GetPixelFormatName(surface->format->format) +
           " is not supported; depth 24 (XRGB) and 16 (RGB565) are";
}

// How long the window manager may take to put the window on its monitor,
// before it is asked again and after.
constexpr int kSettleMs = 200;
constexpr int kAskedAgainMs = 1000;
// How long a window manager may take to map the window.
constexpr int kMapMs = 5000;

// Whether covers() comes true within ms, looking every 10 ms.
template <typename Covers>
bool CoversWithin(Covers covers, int ms) {
    for (int waited = 0; waited < ms; waited += 10) {
        SDL_Delay(10);
        if (covers()) return true;
    }
    return false;
}

// What SDL made of the window, against the monitor asked for: an error when
// it is on another monitor, warnings when it covers the monitor but not 1:1.
Result<void> CheckPlace(SdlWindow& w, int monitor, const SDL_DisplayMode& mode, std::vector<std::string>& warnings) {
    const int landed = SDL_GetWindowDisplayIndex(w.Handle());
    if (landed != monitor)
        return Failure{"the window opened on display " + std::to_string(landed) + ", not on display " +
                       std::to_string(monitor) + " as asked (SDL cannot place it there)"};
    if (w.Width() != mode.w || w.Height() != mode.h)
        warnings.push_back("the desktop scales the window (HiDPI or fractional scaling): display " +
                           std::to_string(monitor) + " runs at " + Size(mode.w, mode.h) + ", the window has " +
                           Size(w.Width(), w.Height()) + " pixels, so pels will not map 1:1 to the monitor; set " +
                           "the desktop's scale to 100 %");
    SDL_Rect b;
    if (!w.X11() || w.X11()->Lost() || SDL_GetDisplayBounds(monitor, &b) != 0) return {};
    OutputTransform shown;
    if (w.X11()->OutputAt(b.x, b.y, &shown)) {
        std::string warning = TransformWarning(shown);
        if (!warning.empty()) warnings.push_back(std::move(warning));
        w.WatchOutput(shown);
    }
    int x, y, ww, wh;
    if (!w.X11()->Place(&x, &y, &ww, &wh)) return {};
    if (x != b.x || y != b.y) {
        // Made off the monitor's corner to get onto its screen; without a
        // window manager nobody moves it to full screen.
        w.X11()->MoveTo(b.x, b.y);
        if (!w.X11()->Place(&x, &y, &ww, &wh)) return {};
    }
    // Over a lost connection there is nothing more to place.
    auto covers = [&] {
        return w.X11()->Lost() ||
               (w.X11()->Place(&x, &y, &ww, &wh) && x == b.x && y == b.y && ww == b.w && wh == b.h);
    };
    if (!covers() && !CoversWithin(covers, kSettleMs)) {
        // A window manager may drop the request that came with the window
        // (weston's, through Xwayland, before it has the window's surface):
        // asked once more, it makes the window full screen.
        SDL_SetWindowFullscreen(w.Handle(), 0);
        SDL_SetWindowFullscreen(w.Handle(), SDL_WINDOW_FULLSCREEN_DESKTOP);
        CoversWithin(covers, kAskedAgainMs);
    }
    if (!covers())
        warnings.push_back("the window covers " + Rect(x, y, ww, wh) + ", display " + std::to_string(monitor) +
                           " is " + Rect(b.x, b.y, b.w, b.h) + ": the image does not lie on its pixels");
    return {};
}

}  // namespace

bool NamesVirtualDriver(const char* drivers) {
    if (!drivers) return false;
    std::string_view list = drivers;
    while (!list.empty()) {
        const size_t comma = list.find(',');
        if (IsVirtual(list.substr(0, comma))) return true;
        list = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 1);
    }
    return false;
}

Result<std::vector<host::Monitor>> ListSdlMonitors(const std::string& drivers, bool allowVirtual) {
    if (auto started = InitVideo(drivers, allowVirtual); !started) return started.Error();
    std::vector<host::Monitor> monitors;
    // On X11, RandR tells how each output shows the screen, and its name,
    // which xrandr and the program's warnings use.
    const std::string via = SDL_GetCurrentVideoDriver();
    const std::vector<OutputTransform> outputs = via == "x11" ? RandrOutputs() : std::vector<OutputTransform>{};
    for (int i = 0, n = SDL_GetNumVideoDisplays(); i < n; ++i) {
        SDL_Rect b{};
        SDL_DisplayMode mode{};
        SDL_GetDisplayBounds(i, &b);
        SDL_GetDesktopDisplayMode(i, &mode);
        std::string name = SDL_GetDisplayName(i) ? SDL_GetDisplayName(i) : "";
        char scale[16] = "1";
        if (b.w > 0 && b.w != mode.w) std::snprintf(scale, sizeof scale, "%.3g", double(mode.w) / b.w);
        std::string shown = scale;
        if (const OutputTransform* o = OutputCalled(outputs, name, b.x, b.y)) {
            name = o->output;
            if (ScaleText(*o) != "1") shown = ScaleText(*o);
        }
        monitors.push_back(host::Monitor{name, b.x, b.y, mode.w, mode.h, shown, via, {}});
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return monitors;
}

bool IsX11(const Display& display) {
    const auto* w = dynamic_cast<const SdlWindow*>(&display);
    return w && w->X11();
}

Result<std::unique_ptr<Display>> OpenSdl(const SdlOptions& options, std::vector<std::string>* warnings) {
    if (auto started = InitVideo(options.drivers, options.allowVirtual); !started) return started.Error();
    auto fail = [&](std::string message, SDL_Window* window = nullptr) -> Failure {
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return Failure{std::move(message)};
    };
    const int count = SDL_GetNumVideoDisplays();
    if (options.monitor < 0 || options.monitor >= count) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return NoSuchMonitor(options.monitor, size_t(count));
    }
    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(options.monitor, &mode) != 0)
        return fail(std::string("cannot read the display mode: ") + SDL_GetError());

    // Made in a window first, where SDL takes its position for the display
    // to put it on (full screen it would take the display's own corner), and
    // hidden until the X11 link watches the connection.
    int x = SDL_WINDOWPOS_CENTERED_DISPLAY(options.monitor), y = x;
    PlaceFor(options.monitor, mode.w, mode.h, &x, &y);
    SDL_Window* window = SDL_CreateWindow("", x, y, mode.w, mode.h,
                                          SDL_WINDOW_BORDERLESS | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN);
    if (!window) return fail(std::string("cannot create the window: ") + SDL_GetError());
    std::unique_ptr<X11Link> x11 = X11Link::Of(window);
    // A server lost from here on is the program's to hear at its first wait
    // for input: it ends as always, keeping the user's choice.
    const auto lost = [&] { return x11 && x11->Lost(); };
    const auto lostDisplay = [&] {
        return std::unique_ptr<Display>(std::make_unique<SdlWindow>(
            window, std::move(x11), options.monitor, mode.w, mode.h, PixelFormat::Xrgb8888, options.verified));
    };
    if (x11) {
        x11->SetClass(options.appId);
        x11->Map(kMapMs);
        x11->SuspendScreenSaver();
    }
    if (lost()) return lostDisplay();
    SDL_ShowWindow(window);
    const bool full = SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP) == 0;
    if (lost()) return lostDisplay();
    if (!full) return fail(std::string("cannot make the window full screen: ") + SDL_GetError(), window);

    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (lost()) return lostDisplay();
    PixelFormat format;
    if (!surface || !FormatFromSdl(surface->format->format, format))
        return fail(UnusableFormat(surface, x11.get()), window);
    // Screen pels are window pixels: the platform draws what can be shown exactly.
    auto display = std::make_unique<SdlWindow>(window, std::move(x11), options.monitor, surface->w, surface->h, format,
                                               options.verified);
    std::vector<std::string> said;
    if (auto placed = CheckPlace(*display, options.monitor, mode, warnings ? *warnings : said); !placed)
        return placed.Error();
    return std::unique_ptr<Display>(std::move(display));
}

}  // namespace pm::display
