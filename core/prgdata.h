// The program's one state record and the globals beside it.
#pragma once

#include <cstdio>

#include "pm.h"

typedef struct _PRGDATA {
    CHAR szAppName[12];
    HAB hab;
    HWND hwndFrame;
    HWND hwndMenu;
    HWND hwndTitleBar;
    HWND hwndNotify;
    LONG cyScreen;
    LONG cxScreen;
    LONG yClient;
    LONG xClient;
    HPS hpsMemory;
    HBITMAP hbmMemory;
    ULONG fDebug;
    HMQ hmqObject0;
    HMQ hmqObject1;
    HWND hwndObject0;
    HWND hwndObject1;
    HINI hini;
    PSZ pszIniFile;  // where the profile lives, from the heap; null when nowhere
    BOOL fFirstStart;  // the profile held no setting: the help box shows after the About box
    FILE* pfileDebug;
    SHORT sBitCount;
    LONG lBackground;
    LONG lPattern;
    LONG lLineColor;     // 0: white on black, black on the rest; else one of the line colours
    ULONG flKeepStored;  // KS_* settings the save leaves as stored (chosen on the command line)
    LONG lCycleSeconds;  // the slideshow's seconds an image from --cycle, 0 for none
    BOOL fSlideshow;     // the slideshow runs
    LONG lMotionSpeed;   // Motion's pels a frame, 0 for the default
    LONG lMotionBar;     // pels the bar has moved, and the blocks, modulo their ways across
    LONG lMotionBlocks;
    BOOL fFlashing;      // Flicker runs, as the user asked
    LONG lFlickerFrames; // Flicker's frames a phase, 0 for 1
    ULONG ulFlickerFrame;  // frames Flicker has shown since it started
    BOOL fBlink;         // Flicker blinks the whole screen rather than swapping the checkerboard's phases
} PRGDATA, *PPRGDATA;

extern PPRGDATA pPrgData;
extern HWND hwndc1;
extern HMODULE hModPRG;
extern HWND hwndHelpInstance;
extern HELPINIT hmiHelpData;
