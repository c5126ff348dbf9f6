// The stored settings: pattern, background and line colour index.
#pragma once

#include "pm.h"

// Settings whose stored value a save keeps: one the command line chose is
// shown, not stored, until the user changes it.
#define KS_PATTERN 0x0001
#define KS_BACKGROUND 0x0002
#define KS_LINECOLOR 0x0004

// Reads them; fFirstStart tells whether none was stored.
void ReadProfile(void);
// Writes them to the file, first making the folders on the way to it; FALSE
// when they could not be saved, the reason said as a warning.
BOOL SaveProfile(void);
