// Start-up, the message loop and shutdown.
#pragma once

#include "pm.h"

// The program from its record to its release: metrics, settings, window,
// loop, teardown. The host's main calls it once a display is installed.
int PrgMain(int argc, char* argv[]);
ULONG InitProgram();
void doargs(int* pargc, char* argv[]);
