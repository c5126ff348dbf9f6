/*
 * Packs severity and code into one id per thread; the newest replaces the last, and 0 means none.
 */
#include "base/last_error.h"

namespace pm {

namespace {
thread_local ERRORID lastError = 0;
}

void SetLastError(USHORT error, USHORT severity) { lastError = MAKEERRORID(severity, error); }

ERRORID TakeLastError() {
    ERRORID e = lastError;
    lastError = 0;
    return e;
}

}  // namespace pm
