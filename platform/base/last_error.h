// The error a failing call leaves for WinGetLastError. Each thread has its
// own, as each thread has its own anchor block.
#pragma once

#include "base/result.h"
#include "pm.h"

namespace pm {

void SetLastError(USHORT error, USHORT severity = SEVERITY_ERROR);
// Where a call fails for a reason from inside the platform.
inline void SetLastError(const Failure& failure) { SetLastError(failure.code); }
// Returns the thread's last error and clears it.
ERRORID TakeLastError();

}  // namespace pm
