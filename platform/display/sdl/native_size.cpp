/*
 * Starts SDL's video just long enough to read one monitor's desktop mode, filling width and height
 * on success and error otherwise.
 */
#include <SDL.h>

#include <string>

#include "display/sdl/sdl_display.h"

namespace pm::display {

bool QueryNativeSize(int monitor, LONG* width, LONG* height, std::string* error) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        *error = SDL_GetError();
        return false;
    }
    bool ok = false;
    const char* driver = SDL_GetCurrentVideoDriver();
    SDL_DisplayMode mode;
    if (driver && (std::string(driver) == "offscreen" || std::string(driver) == "dummy")) {
        *error = "only SDL's virtual video driver is available";
    } else if (monitor >= SDL_GetNumVideoDisplays()) {
        *error = "there is no display " + std::to_string(monitor);
    } else if (SDL_GetDesktopDisplayMode(monitor, &mode) != 0) {
        *error = SDL_GetError();
    } else {
        *width = mode.w;
        *height = mode.h;
        ok = true;
    }
    // Every outcome after a successful start comes through here, balancing it; SDL's message has
    // by then been copied into error.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return ok;
}

}  // namespace pm::display
