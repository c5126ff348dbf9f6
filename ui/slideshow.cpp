#include "core/prgdata.h"
#include "core/profile.h"
#include "render/render.h"
#include "ui/ui.h"

// Without --cycle, S shows each image this long.
#define DEFAULT_CYCLE_SECONDS 5

VOID StartSlideshow(HWND hwnd) {
    LONG lSeconds = pPrgData->lCycleSeconds > 0 ? pPrgData->lCycleSeconds : DEFAULT_CYCLE_SECONDS;
    pPrgData->fSlideshow = WinStartTimer(pPrgData->hab, hwnd, TID_SLIDESHOW, ULONG(lSeconds) * 1000) != 0;
}

VOID StopSlideshow(HWND hwnd) {
    if (!pPrgData->fSlideshow) return;
    WinStopTimer(pPrgData->hab, hwnd, TID_SLIDESHOW);
    pPrgData->fSlideshow = FALSE;
}

// The next image; what the slideshow shows is not the user's choice, so the
// stored pattern stays until the user picks one.
VOID SlideshowStep(void) {
    pPrgData->flKeepStored |= KS_PATTERN;
    ShowPattern(StepChoice(pPrgData->lPattern, 1, NUM_PATTERNS));
}
