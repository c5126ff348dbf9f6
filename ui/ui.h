// The user interface: the client window procedure, the two dialogs and the
// menu item helpers.
#pragma once

#include "pm.h"

extern "C" MRESULT EXPENTRY PRGWinProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT EXPENTRY ConfigProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT EXPENTRY AboutProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT EXPENTRY HelpProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
// The help box, modal, over its owner (the main frame, or a box that names F1).
VOID ShowHelp(HWND hwndOwner);
// Posted to the client to show the help box once the image is up.
#define WM_SHOWHELP (WM_USER + 0)

MRESULT EnableTheOption(USHORT id);
MRESULT DisableTheOption(USHORT id);
MRESULT SelectTheOption(USHORT id);
MRESULT DeselectTheOption(USHORT id);
MRESULT SetMenuItemText(HWND menu, USHORT item, PSZ text, USHORT flag);

// The names the settings dialog shows; the position is the stored index.
#define NUM_BACKGROUNDS 8
#define NUM_PATTERNS 15
#define NUM_LINECOLORS 6
extern PSZ apszBackground[NUM_BACKGROUNDS];
extern PSZ apszPattern[NUM_PATTERNS];
extern PSZ apszLineColor[NUM_LINECOLORS];

// A new choice of background, pattern or line colour by the user, drawn at
// once and saved on exit.
VOID SetBackground(LONG lBackground);
VOID SetPattern(LONG lPattern);
// The same for a pattern the user did not choose (the slideshow's).
VOID ShowPattern(LONG lPattern);
VOID SetLineColor(LONG lLineColor);
LONG StepChoice(LONG lValue, LONG lStep, LONG lCount);

// The moving images, their frames (WM_FRAME) and keys.
#define PATTERN_FLICKER 13
#define PATTERN_MOTION 14
// Asks for the next frame while the image moves; hwnd the client window.
VOID KeepMoving(HWND hwnd);
VOID OnFrame(HWND hwnd, ULONG ulShown);
BOOL OnMovingImageKey(USHORT usVk);

// The slideshow: the next image every lCycleSeconds (by the main window's
// timer TID_SLIDESHOW) until stopped.
#define TID_SLIDESHOW 1
VOID StartSlideshow(HWND hwnd);
VOID StopSlideshow(HWND hwnd);
VOID SlideshowStep(void);
