// Control program: thread priority.
#pragma once

#define PRTYS_PROCESS 0
#define PRTYS_PROCESSTREE 1
#define PRTYS_THREAD 2

#define PRTYC_NOCHANGE 0
#define PRTYC_IDLETIME 1
#define PRTYC_REGULAR 2
#define PRTYC_TIMECRITICAL 3
#define PRTYC_FOREGROUNDSERVER 4

#define NO_ERROR 0
#define ERROR_ACCESS_DENIED 5  // the host refuses the change (privilege)
#define ERROR_INVALID_PARAMETER 87
#define ERROR_INVALID_PROCID 303
#define ERROR_INVALID_PDELTA 304
#define ERROR_INVALID_PCLASS 305
#define ERROR_INVALID_SCOPE 306
#define ERROR_INVALID_THREADID 309

// Only PRTYS_THREAD for the calling thread (id 0 or its own host thread id)
// is provided; other scopes give ERROR_INVALID_SCOPE, other threads
// ERROR_INVALID_THREADID. A class change sets the level to lDelta (0..31),
// PRTYC_NOCHANGE moves it by lDelta; |lDelta| > 31 gives ERROR_INVALID_PDELTA.
APIRET DosSetPriority(ULONG ulScope, ULONG ulClass, LONG lDelta, ULONG ulID);
