// Window procedures of the system's own control classes; the window system
// registers them for every anchor block.
#pragma once

#include "pm.h"

#define MS_ACTIONBAR 0x00000001UL   // a horizontal menu bar
#define MS_TITLEBUTTON 0x00000002UL // a title-bar button (system menu, min/max)
#define MS_VERTICALFLIP 0x00000004UL

namespace pm::win {

MRESULT FrameProc(HWND, ULONG, MPARAM, MPARAM);       // WC_FRAME
MRESULT TitleBarProc(HWND, ULONG, MPARAM, MPARAM);    // WC_TITLEBAR
MRESULT MenuProc(HWND, ULONG, MPARAM, MPARAM);        // WC_MENU; pCtlData: const pm::res::MenuTemplate*
MRESULT ButtonProc(HWND, ULONG, MPARAM, MPARAM);      // WC_BUTTON
MRESULT StaticProc(HWND, ULONG, MPARAM, MPARAM);      // WC_STATIC
MRESULT SpinButtonProc(HWND, ULONG, MPARAM, MPARAM);  // WC_SPINBUTTON

// A pull-down is drawn at the scale its menu shows at on the screen: that
// scale, and the pull-down made to follow the output's where it is above 1.
LONG ScaleOfMenu(HWND menu);
void ScaleLikeMenu(HWND pullDown, HWND menu);

}  // namespace pm::win
