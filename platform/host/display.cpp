// Which driver shows the screen, and the host's view of the monitors.
//
// With a Wayland session the program presents through Wayland itself (its
// own driver: SDL's Wayland driver has no pel-exact path), with X11 through
// SDL, and without either on the console through its own mode-setting
// driver (SDL's kmsdrm needs EGL and shows nothing through a window
// surface). SDL_VIDEODRIVER chooses as SDL reads it: a comma separated list
// in any case, tried in order, "wayland" and "kmsdrm" meaning ours.
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <functional>
#include <string_view>

#include "base/warning.h"
#include "display/display.h"
#include "display/drm/console_display.h"
#include "display/sdl/sdl_display.h"
#include "display/wayland/wayland_display.h"
#include "pmhost.h"

namespace pm::host {

namespace {

std::vector<std::string> DriverList(const char* value) {
    std::vector<std::string> list;
    std::string_view rest = value ? value : "";
    while (!rest.empty()) {
        const size_t comma = rest.find(',');
        std::string_view part = rest.substr(0, comma);
        // blanks around a name are no part of it
        part.remove_prefix(std::min(part.find_first_not_of(" \t"), part.size()));
        part = part.substr(0, part.find_last_not_of(" \t") + 1);
        std::string name(part);
        for (char& c : name) c = char(std::tolower(static_cast<unsigned char>(c)));
        if (!name.empty()) list.push_back(name);
        rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
    }
    return list;
}

bool Set(const char* variable) {
    const char* value = std::getenv(variable);
    return value && *value;
}

constexpr const char* kConsole = "kmsdrm";

// The drivers to try in order: "wayland" and "kmsdrm" for ours, anything
// else for SDL's. Empty, the variable is as good as unset, as SDL takes it.
Result<std::vector<std::string>> Drivers() {
    if (const char* asked = std::getenv("SDL_VIDEODRIVER"); asked && *asked) {
        std::vector<std::string> list = DriverList(asked);
        if (list.empty()) return Failure{"SDL_VIDEODRIVER " + Quoted(asked) + " names no video driver"};
        return list;
    }
    const bool wayland = Set("WAYLAND_DISPLAY"), x11 = Set("DISPLAY");
    if (!wayland && !x11) return std::vector<std::string>{kConsole};  // no desktop
    std::vector<std::string> drivers;
    if (wayland) drivers.push_back("wayland");
    drivers.push_back("");  // SDL with the hosts there are: X11
    return drivers;
}

// Why the Wayland library cannot find a compositor, said before it prints
// a line of its own; empty when it may.
std::string WaylandUnreachable() {
    if (Set("WAYLAND_SOCKET")) return {};
    const char* name = std::getenv("WAYLAND_DISPLAY");
    if (name && !*name) return "WAYLAND_DISPLAY is set but empty";
    if ((!name || name[0] != '/') && !Set("XDG_RUNTIME_DIR"))
        return "XDG_RUNTIME_DIR is not set, so no Wayland compositor can be found";
    return {};
}

Result<std::unique_ptr<display::Display>> Open(const std::string& driver, const DisplayRequest& request,
                                               std::vector<std::string>* warnings) {
    if (driver == "wayland") {
        if (std::string why = WaylandUnreachable(); !why.empty()) return display::NoDisplay(why);
        auto d = display::OpenWayland(request.monitor, request.appId, warnings);
        if (d && request.readBack)
            request.readBack(ReadBack{.problem = "a Wayland compositor lets no window read the screen back "
                                                 "(capture it with grim instead)"});
        return d;
    }
    if (driver == kConsole) {
        auto d = display::OpenConsole(request.monitor, warnings);
        if (d && request.readBack)
            request.readBack(ReadBack{.problem = "on the console the monitor shows the program's own buffer, so "
                                                 "there is no other screen to read back"});
        return d;
    }
    display::SdlOptions options;
    options.monitor = request.monitor;
    options.drivers = driver;
    options.allowVirtual = display::NamesVirtualDriver(driver.c_str());
    options.verified = request.readBack;
    options.appId = request.appId;
    return display::OpenSdl(options, warnings);
}

Result<std::vector<Monitor>> List(const std::string& driver) {
    if (driver == "wayland") {
        if (std::string why = WaylandUnreachable(); !why.empty()) return display::NoDisplay(why);
        return display::ListWaylandOutputs();
    }
    if (driver == kConsole) return display::ListConsoleOutputs();
    return display::ListSdlMonitors(driver, display::NamesVirtualDriver(driver.c_str()));
}

// The first reason is the one to give, unless it only says no display is there.
void KeepReason(Failure& first, const Failure& why) {
    if (first.message.empty() || (display::IsNoDisplay(first) && !display::IsNoDisplay(why))) first = why;
}

// A display server that did not answer counts as none, so the next driver
// is tried; the user still hears of it, once, unless it is the reason given.
struct Unanswered {
    std::vector<std::string> lines;
    void Note(const Failure& why) {
        if (display::IsNoAnswer(why)) lines.push_back(why.message);
    }
    void Say(const std::string& given, const std::function<void(const std::string&)>& say) const {
        for (const std::string& line : lines)
            if (line != given) say(line + "; tried the next display instead");
    }
};

// Through Xwayland every X11 window on a scaled output is scaled: said once
// for the output the window lies on, where the Wayland session tells.
void WarnOfXwayland(int monitor, std::vector<std::string>* warnings) {
    if (!Set("WAYLAND_DISPLAY") || !warnings) return;
    const auto x11 = display::ListSdlMonitors("x11", false);
    if (!x11 || size_t(monitor) >= x11->size()) return;
    const auto outputs = display::ListWaylandOutputs();
    if (!outputs) return;
    const Monitor& shown = (*x11)[size_t(monitor)];
    for (const Monitor& o : *outputs)
        if (o.x == shown.x && o.y == shown.y && o.scale != "1")
            warnings->push_back("output " + o.name + " (" + std::to_string(o.width) + "x" + std::to_string(o.height) +
                                ", scale " + o.scale + ") shows this X11 window scaled through Xwayland: pels " +
                                "will not map 1:1; run natively on Wayland (without SDL_VIDEODRIVER=x11) or set " +
                                "the output's scale to 1");
}

}  // namespace

bool OpenDisplay(const DisplayRequest& request, DisplayError* error, std::vector<std::string>* warnings) {
    const auto drivers = Drivers();
    if (!drivers) {
        *error = display::ForHost(drivers.Error());
        return false;
    }
    Failure first;
    Unanswered unanswered;
    const auto warn = [warnings](const std::string& line) {
        if (warnings) warnings->push_back(line);
    };
    for (const std::string& driver : *drivers) {
        std::vector<std::string> said;
        auto opened = Open(driver, request, &said);
        if (!opened) {
            KeepReason(first, opened.Error());
            unanswered.Note(opened.Error());
            continue;
        }
        unanswered.Say({}, warn);
        // (A compositor that did not answer is not asked again.)
        if (driver != "wayland" && display::IsX11(**opened) && unanswered.lines.empty())
            WarnOfXwayland(request.monitor, &said);
        if (warnings) warnings->insert(warnings->end(), said.begin(), said.end());
        display::Install(std::move(*opened));
        return true;
    }
    unanswered.Say(first.message, warn);
    *error = display::ForHost(first);
    return false;
}

void CloseDisplay() { display::Install(nullptr); }

bool ListDisplays(std::vector<Monitor>* monitors, DisplayError* error) {
    const auto drivers = Drivers();
    if (!drivers) {
        *error = display::ForHost(drivers.Error());
        return false;
    }
    Failure first;
    Unanswered unanswered;
    const auto warn = [](const std::string& line) { Warn(line); };
    for (const std::string& driver : *drivers) {
        auto listed = List(driver);
        if (listed) {
            unanswered.Say({}, warn);
            *monitors = std::move(*listed);
            return true;
        }
        KeepReason(first, listed.Error());
        unanswered.Note(listed.Error());
    }
    unanswered.Say(first.message, warn);
    *error = display::ForHost(first);
    return false;
}

bool QueryDisplaySize(int monitor, LONG* cx, LONG* cy, DisplayError* error) {
    std::vector<Monitor> monitors;
    if (!ListDisplays(&monitors, error)) return false;
    if (monitor < 0 || size_t(monitor) >= monitors.size()) {
        const Failure missing = display::NoSuchMonitor(monitor, monitors.size());
        *error = display::ForHost(monitors.empty() ? display::NoDisplay(missing.message) : missing);
        return false;
    }
    *cx = monitors[size_t(monitor)].width;
    *cy = monitors[size_t(monitor)].height;
    return true;
}

}  // namespace pm::host
