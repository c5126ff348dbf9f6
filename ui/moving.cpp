// The moving images: Motion always, Flicker once the user asks; a frame
// each time the display shows one (WM_FRAME), asked for again at once.
#include <cstdio>

#include "core/debuglog.h"
#include "core/prgdata.h"
#include "render/render.h"
#include "ui/ui.h"

#define MAX_MOTION_SPEED 64
#define MAX_FLICKER_FRAMES 60

static BOOL ImageMoves(void) {
    return pPrgData->lPattern == PATTERN_MOTION || (pPrgData->lPattern == PATTERN_FLICKER && pPrgData->fFlashing);
}

VOID KeepMoving(HWND hwnd) {
    if (ImageMoves() && hwnd) WinRequestFrame(hwnd);
}

// The frame shown is in the debug log with where it put the bar, so that
// a run can be checked frame by frame.
VOID OnFrame(HWND hwnd, ULONG ulShown) {
    if (!ImageMoves()) return;
    if (pPrgData->lPattern == PATTERN_MOTION) {
        StepMotion();
        CHAR szLine[DEBUG_TEXT_MAX];
        std::snprintf(szLine, sizeof szLine, "frame %lu shown, the next: bar at %ld, %ld pels a frame",
                      (unsigned long)ulShown, (long)MotionBarLeft(), (long)MotionSpeed());
        debuginfo(szLine);
    } else {
        ++pPrgData->ulFlickerFrame;
        ChangeBackground();
        ChangePattern();
    }
    KeepMoving(hwnd);
}

// Space and Enter start and stop Flicker, Tab switches it between the
// inversion test and the blink, keeping it running or still and at its
// count; Up and Down change Motion's speed and Flicker's frames a phase.
// FALSE for any other key or image.
BOOL OnMovingImageKey(USHORT usVk) {
    LONG lPattern = pPrgData->lPattern;
    if (lPattern == PATTERN_FLICKER && (usVk == VK_SPACE || usVk == VK_ENTER || usVk == VK_NEWLINE)) {
        pPrgData->fFlashing = !pPrgData->fFlashing;
        pPrgData->ulFlickerFrame = 0;
    } else if (lPattern == PATTERN_FLICKER && (usVk == VK_TAB || usVk == VK_BACKTAB)) {
        pPrgData->fBlink = !pPrgData->fBlink;
    } else if (lPattern == PATTERN_MOTION && (usVk == VK_UP || usVk == VK_DOWN)) {
        LONG lSpeed = MotionSpeed() + (usVk == VK_UP ? 1 : -1);
        if (lSpeed < 1 || lSpeed > MAX_MOTION_SPEED) return TRUE;
        pPrgData->lMotionSpeed = lSpeed;
    } else if (lPattern == PATTERN_FLICKER && (usVk == VK_UP || usVk == VK_DOWN)) {
        LONG lFrames = FlickerFrames() + (usVk == VK_UP ? 1 : -1);
        if (lFrames < 1 || lFrames > MAX_FLICKER_FRAMES) return TRUE;
        pPrgData->lFlickerFrames = lFrames;
    } else {
        return FALSE;
    }
    ChangeBackground();
    ChangePattern();
    KeepMoving(hwndc1);
    return TRUE;
}
