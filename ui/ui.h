// The user interface: the client window procedure, the two dialogs and the
// menu item helpers.
#pragma once

#include "pm.h"

extern "C" MRESULT EXPENTRY PRGWinProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT EXPENTRY ConfigProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT EXPENTRY AboutProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

MRESULT EnableTheOption(USHORT id);
MRESULT DisableTheOption(USHORT id);
MRESULT SelectTheOption(USHORT id);
MRESULT DeselectTheOption(USHORT id);
MRESULT SetMenuItemText(HWND menu, USHORT item, PSZ text, USHORT flag);

// The names the settings dialog shows; the position is the stored index.
#define NUM_BACKGROUNDS 5
#define NUM_PATTERNS 10
extern PSZ apszBackground[NUM_BACKGROUNDS];
extern PSZ apszPattern[NUM_PATTERNS];

// A new choice of background or pattern, drawn at once.
VOID SetBackground(LONG lBackground);
VOID SetPattern(LONG lPattern);
LONG StepChoice(LONG lValue, LONG lStep, LONG lCount);
