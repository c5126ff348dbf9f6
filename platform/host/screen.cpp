#include "display/display.h"
#include "pmhost.h"

// What the host knows of the display while it is open, with or without a
// driver for a real one (the headless display of tests and --render).
namespace pm::host {

std::string DisplayLost() {
    const auto d = display::Current();
    return d ? d->Failure() : std::string();
}

bool QueryScreen(ScreenInfo* info) {
    const auto d = display::Current();
    if (!d || !info) return false;
    const display::Display::ShownAs shown = d->Shown();
    *info = ScreenInfo{shown.scale, shown.refreshMilliHz};
    return true;
}

}  // namespace pm::host
