/*
 * Runs the settings and about dialogs. The settings dialog fills its spin buttons from name tables
 * and the current choices in pPrgData. Each arrow step then goes through QuerySpinIndex to a
 * setter that stores the new index and redraws at once, so OK has nothing left to apply. Both
 * dialogs disable their own menu option on opening and enable it again on OK.
 */
#include <cstdio>

#include "core/prgdata.h"
#include "resources/kaldovir.h"
#include "ui/ui.h"

// A name's position is the value kept in lBackground, so reordering changes what a stored choice
// means. The array's size is also the count given to the spin button: a missing initialiser would
// leave a null pointer in the list.
PSZ apszBackground[NUM_BACKGROUNDS] = {(PSZ) "Black",     (PSZ) "White",     (PSZ) "Red",
                                      (PSZ) "Green",     (PSZ) "Blue",      (PSZ) "Grey 50 %",
                                      (PSZ) "Grey 25 %", (PSZ) "Grey 75 %"};
// "None" must stay at 0, the value for which a redraw leaves the pattern out.
PSZ apszPattern[NUM_PATTERNS] = {(PSZ) "None",     (PSZ) "Crosshatch 1",   (PSZ) "Crosshatch 2", (PSZ) "Circle 1",
                                 (PSZ) "Ramps",    (PSZ) "Lines",          (PSZ) "Checkerboard", (PSZ) "Colour bars",
                                 (PSZ) "Levels",   (PSZ) "Text",           (PSZ) "Geometry",     (PSZ) "Gamma",
                                 (PSZ) "Broadcast bars", (PSZ) "Flicker", (PSZ) "Motion"};
PSZ apszLineColor[NUM_LINECOLORS] = {(PSZ) "Automatic", (PSZ) "White", (PSZ) "Black",
                                     (PSZ) "Red",       (PSZ) "Green", (PSZ) "Blue"};

// The index a spin button shows, without taking over what its field holds.
static LONG QuerySpinIndex(HWND hwnd, ULONG id) {
    LONG value = 0;
    // A buffer length of 0 asks for the number, here the array index, instead of the text.
    WinSendDlgItemMsg(hwnd, id, SPBM_QUERYVALUE, MPFROMP(&value), MPFROM2SHORT(0, SPBQ_DONOTUPDATE));
    return (SHORT)value;
}

MRESULT EXPENTRY ConfigProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    CHAR szBuffer[32];
    switch (msg) {
    case WM_INITDLG:
        DisableTheOption(IDM_CONFIG);
        WinSendDlgItemMsg(hwnd, IDS_BACKGROUND, SPBM_SETARRAY, MPFROMP(apszBackground), MPFROMLONG(NUM_BACKGROUNDS));
        // The list has to be set first, since this value is an index into it: background 2 shows
        // "Red".
        WinSendDlgItemMsg(hwnd, IDS_BACKGROUND, SPBM_SETCURRENTVALUE, MPFROMLONG(pPrgData->lBackground), MPVOID);
        WinSendDlgItemMsg(hwnd, IDS_PATTERN, SPBM_SETARRAY, MPFROMP(apszPattern), MPFROMLONG(NUM_PATTERNS));
        WinSendDlgItemMsg(hwnd, IDS_PATTERN, SPBM_SETCURRENTVALUE, MPFROMLONG(pPrgData->lPattern), MPVOID);
        WinSendDlgItemMsg(hwnd, IDS_LINECOLOR, SPBM_SETARRAY, MPFROMP(apszLineColor), MPFROMLONG(NUM_LINECOLORS));
        WinSendDlgItemMsg(hwnd, IDS_LINECOLOR, SPBM_SETCURRENTVALUE, MPFROMLONG(pPrgData->lLineColor), MPVOID);
        // Two ints of at most 11 characters, the separator and the final null need 26 of the 32
        // bytes.
        std::snprintf(szBuffer, sizeof szBuffer, "%i x %i", (int)pPrgData->cxScreen, (int)pPrgData->cyScreen);
        WinSetDlgItemText(hwnd, IDT_RESOLUTION, szBuffer);
        std::snprintf(szBuffer, sizeof szBuffer, "%i", (int)pPrgData->sBitCount);
        WinSetDlgItemText(hwnd, IDT_PIXELDEPTH, szBuffer);
        return (MRESULT)FALSE;

    case WM_CONTROL: {
        USHORT id = SHORT1FROMMP(mp1);
        USHORT code = SHORT2FROMMP(mp1);
        // Other notifications, such as those for focus or typed text, change no setting.
        if (code != SPBN_UPARROW && code != SPBN_DOWNARROW) return 0;
        if (id == IDS_BACKGROUND)
            SetBackground(QuerySpinIndex(hwnd, IDS_BACKGROUND));
        else if (id == IDS_PATTERN)
            SetPattern(QuerySpinIndex(hwnd, IDS_PATTERN));
        else if (id == IDS_LINECOLOR)
            SetLineColor(QuerySpinIndex(hwnd, IDS_LINECOLOR));
        return 0;
    }

    case WM_COMMAND:
        if (SHORT1FROMMP(mp1) == IDB_CONFIG_OK) {
            EnableTheOption(IDM_CONFIG);
            WinDismissDlg(hwnd, 0);
            return 0;
        }
        break;
    }
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

MRESULT EXPENTRY AboutProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
    case WM_INITDLG:
        DisableTheOption(IDM_ABOUT);
        return (MRESULT)FALSE;

    // Takes only the first press of F1; auto-repeat (KC_PREVDOWN) and the release (KC_KEYUP) go on
    // to the default procedure, so holding the key asks for help once.
    case WM_CHAR:
        // the box says that F1 shows the keys
        if ((SHORT1FROMMP(mp1) & (KC_VIRTUALKEY | KC_KEYUP | KC_PREVDOWN)) == KC_VIRTUALKEY &&
            SHORT2FROMMP(mp2) == VK_F1) {
            ShowHelp(hwnd);
            return (MRESULT)TRUE;
        }
        break;

    case WM_COMMAND:
        // only OK closes the box; Esc's cancel command is swallowed
        if (SHORT1FROMMP(mp1) == IDB_ABOUT_OK) {
            EnableTheOption(IDM_ABOUT);
            WinDismissDlg(hwnd, 0);
        }
        return 0;
    }
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
}
