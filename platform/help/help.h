// What the help manager knows about its instances, for the platform's own
// use and for tests.
#pragma once

#include <string>

#include "pm.h"

namespace pm::help {

// The instance associated with hwndApp, or NULLHANDLE.
HWND AssociatedInstance(HWND hwndApp);
// Whether hwnd is a live help instance.
bool IsHelpInstance(HWND hwnd);
// The extended help panel the instance's table names for window idWindow, or 0.
USHORT ExtendedHelpPanel(HWND hwndInstance, USHORT idWindow);
// The absolute path of the instance's open help library; empty when none.
std::string HelpLibraryPath(HWND hwndInstance);

}  // namespace pm::help
