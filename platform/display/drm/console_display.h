// The real screen on the Linux console, without a desktop: the kernel's mode
// setting (a dumb buffer at the output's native mode) and the keyboard of
// the virtual terminal the program runs on.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "display/display.h"

namespace pm::display {

// Opens output N (in --list-displays order) at its native mode. Needs the
// card's access (group video, or the seat of the console logged in on), no
// other program showing on it, and the virtual terminal shown as the
// program's controlling terminal; fails with a one-line reason that says
// which is missing. Where the monitor names no native mode, one line in
// *warnings.
Result<std::unique_ptr<Display>> OpenConsole(int monitor, std::vector<std::string>* warnings);

// The connected outputs of the console's cards.
Result<std::vector<host::Monitor>> ListConsoleOutputs();

}  // namespace pm::display
