// The debug log "kaldovir.dbg" in the current folder, written only while
// fDebug is set, and the box that shows the last window-system error.
#pragma once

#include "pm.h"

// Longest texts that fit the line (132 bytes) and the box text (256 bytes);
// longer ones are cut.
#define DEBUG_TEXT_MAX 120
#define DEBUGERROR_TEXT_MAX 94
#define WINFEHLER_TEXT_MAX 233

void debuginfo(PCSZ pszText);
void debugerror(PCSZ pszText);
ULONG WinFehler(HAB hab, PCSZ pszText);
// Starts the log afresh for this run.
void debugstart(void);
