// What the platform warns of (a damaged profile, a save that failed ...):
// each line on stderr as it comes, and the latest kept, so that a box can
// say it again to a user who sees no terminal.
#pragma once

#include <string>
#include <string_view>

void SayWarning(std::string_view line);
// How many were said so far, and the latest of them.
unsigned WarningCount(void);
std::string LatestWarning(void);
