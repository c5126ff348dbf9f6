#include <cstdlib>

#include "display/sdl/sdl_display.h"
#include "pmhost.h"

namespace pm::host {

bool OpenDisplay(const DisplayRequest& request, std::string* error) {
    display::SdlOptions options;
    options.monitor = request.monitor;
    // SDL's virtual drivers only when the user names one.
    options.allowVirtual = display::IsVirtualDriver(std::getenv("SDL_VIDEODRIVER"));
    auto opened = display::OpenSdl(options, error);
    if (!opened) return false;
    display::Install(std::move(opened));
    return true;
}

void CloseDisplay() { display::Install(nullptr); }

bool QueryDisplaySize(int monitor, LONG* cx, LONG* cy, std::string* error) {
    return display::QueryNativeSize(monitor, cx, cy, error);
}

}  // namespace pm::host
