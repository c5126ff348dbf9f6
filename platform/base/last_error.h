// The error a failing call leaves for WinGetLastError. Each thread has its
// own, as each thread has its own anchor block.
#pragma once

#include "pm.h"

namespace pm {

void SetLastError(USHORT error, USHORT severity = SEVERITY_ERROR);
// Returns the thread's last error and clears it.
ERRORID TakeLastError();

}  // namespace pm
