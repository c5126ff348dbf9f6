// Which module a dialog was loaded from, for controls that load resources
// of their own (bitmap statics).
#pragma once

#include "pm.h"

namespace pm::win {

// The module of the dialog that hwnd is or lies in; NULLHANDLE (the
// executable) when it lies in none.
HMODULE DialogModule(HWND hwnd);

}  // namespace pm::win
