// The stored settings: pattern, background and line colour index.
#pragma once

// Settings whose stored value a save keeps: one the command line chose is
// shown, not stored, until the user changes it.
#define KS_PATTERN 0x0001
#define KS_BACKGROUND 0x0002
#define KS_LINECOLOR 0x0004

void ReadProfile(void);
void SaveProfile(void);
