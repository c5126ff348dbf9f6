#include <unistd.h>

#include "base/printable.h"
#include "pmhost.h"

namespace pm::host {

std::string Quoted(std::string_view text) { return pm::Quoted(text); }

bool OnTerminal() { return ::isatty(STDIN_FILENO) || ::isatty(STDERR_FILENO); }

}  // namespace pm::host
