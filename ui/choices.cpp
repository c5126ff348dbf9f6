#include "core/prgdata.h"
#include "render/render.h"
#include "ui/ui.h"

// Stores the choice and redraws as a change in the settings dialog does.
VOID SetBackground(LONG lBackground) {
    pPrgData->lBackground = lBackground;
    ChangeBackground();
    if (pPrgData->lPattern != 0) ChangePattern();
}

VOID SetPattern(LONG lPattern) {
    pPrgData->lPattern = lPattern;
    ChangeBackground();
    ChangePattern();
}

// One step through count choices, wrapping at the ends; from a value no
// list holds (a damaged profile's), the first or the last.
LONG StepChoice(LONG lValue, LONG lStep, LONG lCount) {
    if (lValue < 0 || lValue >= lCount) return lStep > 0 ? 0 : lCount - 1;
    return (lValue + lStep % lCount + lCount) % lCount;
}
