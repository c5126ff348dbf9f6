#include "display/display.h"
#include "pmhost.h"

// What the host knows of the display while it is open, with or without a
// driver for a real one (the headless display of tests and --render).
namespace pm::host {

std::string DisplayLost() {
    const auto d = display::Current();
    return d ? d->Failure() : std::string();
}

}  // namespace pm::host
