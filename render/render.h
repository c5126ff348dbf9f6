// The test image: the off-screen canvas, the background fill with the screen
// outline, and the test patterns. Every routine reads what it needs from the
// record (pPrgData) and draws on its canvas hpsMemory.
#pragma once

#include "pm.h"

HBITMAP CreateBitmaps(void);
BOOL DisplayUpdates(PRECTL prclArea);

BOOL ChangeBackground(void);
LONG DrawWindowFrame(void);

BOOL ChangePattern(void);
LONG MakeCrossHatch1(void);
LONG MakeCrossHatch2(void);
LONG MakeCircles1(void);
LONG MakeRamps(void);
LONG MakeLines(void);
LONG MakeCheckerboard(void);
LONG MakeColorBars(void);
LONG MakeLevels(void);
LONG MakeTextLines(void);
LONG MakeGeometry(void);
LONG MakeGamma(void);
LONG MakeBroadcastBars(void);
LONG MakeFlicker(void);
LONG MakeMotion(void);

// The moving images' pace: Motion's pels a frame (lMotionSpeed, or the
// default), Flicker's frames a phase.
LONG MotionSpeed(void);
LONG FlickerFrames(void);
// Motion's next frame, drawn where it changes and repainted there; and its
// bar's leftmost column (maybe outside the screen) for the debug log.
VOID StepMotion(void);
LONG MotionBarLeft(void);
