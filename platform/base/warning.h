// Lines the user should see although a call worked (a damaged profile used
// as far as it could be read, a lock that was waited for): handed to the
// host's sink (pmhost.h), never printed here.
#pragma once

#include <string_view>

namespace pm {

void Warn(std::string_view line);

}  // namespace pm
