// Which driver shows the screen, and the host's view of the monitors.
#include <cctype>
#include <cstdlib>
#include <string_view>

#include "display/display.h"
#include "display/sdl/sdl_display.h"
#include "pmhost.h"

namespace pm::host {

bool OpenDisplay(const DisplayRequest& request, DisplayError* error, std::vector<std::string>* warnings) {
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    display::SdlOptions options;
    options.monitor = request.monitor;
    options.drivers = asked ? asked : "";
    options.allowVirtual = display::NamesVirtualDriver(asked);
    options.verified = request.readBack;
    auto opened = display::OpenSdl(options, error, warnings);
    if (!opened) return false;
    display::Install(std::move(opened));
    return true;
}

void CloseDisplay() { display::Install(nullptr); }

std::string DisplayLost() {
    const display::Display* d = display::Current();
    return d ? d->Failure() : std::string();
}

bool ListDisplays(std::vector<Monitor>* monitors, DisplayError* error) {
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    std::vector<display::SdlMonitor> found;
    if (!display::ListSdlMonitors(asked ? asked : "", display::NamesVirtualDriver(asked), &found, error)) return false;
    monitors->clear();
    for (const auto& m : found) {
        const bool scaled = m.modeWidth != m.width || m.modeHeight != m.height;
        monitors->push_back(Monitor{m.name, m.x, m.y, m.modeWidth, m.modeHeight, scaled ? "?" : "1", m.driver});
    }
    return true;
}

bool QueryDisplaySize(int monitor, LONG* cx, LONG* cy, DisplayError* error) {
    std::vector<Monitor> monitors;
    if (!ListDisplays(&monitors, error)) return false;
    if (monitor < 0 || size_t(monitor) >= monitors.size()) {
        *error = DisplayError{display::NoSuchMonitor(monitor, monitors.size()), monitors.empty()};
        return false;
    }
    *cx = monitors[size_t(monitor)].width;
    *cy = monitors[size_t(monitor)].height;
    return true;
}

}  // namespace pm::host
