/*
 * Passes the host's text on to the base library's Quoted.
 */
#include "base/printable.h"
#include "pmhost.h"

namespace pm::host {

std::string Quoted(std::string_view text) { return pm::Quoted(text); }

}  // namespace pm::host
