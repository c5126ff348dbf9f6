#include "core/prgdata.h"
#include "core/profile.h"
#include "render/render.h"
#include "ui/ui.h"

// The background, and the pattern over it unless there is none.
static VOID RedrawOverBackground(void) {
    ChangeBackground();
    if (pPrgData->lPattern != 0) ChangePattern();
}

// Stores the choice and redraws as a change in the settings dialog does;
// the user's choice is saved even where the command line made one.
VOID SetBackground(LONG lBackground) {
    pPrgData->lBackground = lBackground;
    pPrgData->flKeepStored &= ~KS_BACKGROUND;
    RedrawOverBackground();
}

// Flicker flashes only once asked each time it shows.
VOID ShowPattern(LONG lPattern) {
    pPrgData->lPattern = lPattern;
    pPrgData->fFlashing = FALSE;
    ChangeBackground();
    ChangePattern();
    KeepMoving(hwndc1);
}

VOID SetPattern(LONG lPattern) {
    pPrgData->flKeepStored &= ~KS_PATTERN;
    ShowPattern(lPattern);
}

VOID SetLineColor(LONG lLineColor) {
    pPrgData->lLineColor = lLineColor;
    pPrgData->flKeepStored &= ~KS_LINECOLOR;
    RedrawOverBackground();
}

// One step through count choices, wrapping at the ends; from a value no
// list holds (a damaged profile's), the first or the last.
LONG StepChoice(LONG lValue, LONG lStep, LONG lCount) {
    if (lValue < 0 || lValue >= lCount) return lStep > 0 ? 0 : lCount - 1;
    return (lValue + lStep % lCount + lCount) % lCount;
}
