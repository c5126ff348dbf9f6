// The help box: every key and click with what it does, the image shown and
// the screen it is shown on, and where the choice is kept. It opens over the
// image and leaves it as it was; any key closes it.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/prgdata.h"
#include "pmhost.h"
#include "render/drawing.h"
#include "resources/kaldovir.h"
#include "ui/ui.h"

// A choice's name, or its number where no list holds it (a damaged profile's).
static PCSZ ChoiceName(PSZ* apszNames, LONG lCount, LONG lValue, PSZ pchBuffer, ULONG cbBuffer) {
    if (lValue >= 0 && lValue < lCount) return apszNames[lValue];
    std::snprintf(pchBuffer, cbBuffer, "number %ld", (long)lValue);
    return pchBuffer;
}

// A path in the home folder as "~/...", which keeps it short enough to show.
static void ShownFromHome(PCSZ pszPath, PSZ pszShown, size_t cbShown) {
    const char* pszHome = std::getenv("HOME");
    const size_t cchHome = pszHome ? std::strlen(pszHome) : 0;
    if (!pszPath)
        std::snprintf(pszShown, cbShown, "nowhere: there is no home folder");
    else if (cchHome > 1 && std::strncmp(pszPath, pszHome, cchHome) == 0 && pszPath[cchHome] == '/')
        std::snprintf(pszShown, cbShown, "~%s", pszPath + cchHome);
    else
        std::snprintf(pszShown, cbShown, "%s", pszPath);
}

static void FillHelp(HWND hwnd) {
    CHAR szText[512], szBackground[24], szPattern[24];
    PCSZ pszBackground =
        ChoiceName(apszBackground, NUM_BACKGROUNDS, pPrgData->lBackground, szBackground, sizeof szBackground);
    if (pPrgData->lPattern == 0) {
        std::snprintf(szText, sizeof szText, "%s, no pattern", pszBackground);
    } else {
        // the line colour chosen, or the one the background calls for
        const LONG lLines = pPrgData->lLineColor;
        const BOOL fChosen = lLines >= 1 && lLines < NUM_LINECOLORS;
        std::snprintf(szText, sizeof szText, "%s on %s, lines %s%s",
                      ChoiceName(apszPattern, NUM_PATTERNS, pPrgData->lPattern, szPattern, sizeof szPattern),
                      pszBackground, fChosen ? apszLineColor[lLines] : PatternColor() == CLR_WHITE ? "White" : "Black",
                      fChosen ? "" : " (automatic)");
    }
    WinSetDlgItemText(hwnd, IDT_HELP_IMAGE, szText);

    pm::host::ScreenInfo screen;
    pm::host::QueryScreen(&screen);
    CHAR szRefresh[32] = "refresh rate unknown";
    if (screen.refreshMilliHz > 0 && screen.refreshMilliHz % 1000 == 0)
        std::snprintf(szRefresh, sizeof szRefresh, "%d Hz", screen.refreshMilliHz / 1000);
    else if (screen.refreshMilliHz > 0)
        std::snprintf(szRefresh, sizeof szRefresh, "%.2f Hz", screen.refreshMilliHz / 1000.0);
    std::snprintf(szText, sizeof szText, "%i x %i, %i bits per pel, scale %i, %s", (int)pPrgData->cxScreen,
                  (int)pPrgData->cyScreen, (int)pPrgData->sBitCount, screen.scale, szRefresh);
    WinSetDlgItemText(hwnd, IDT_HELP_SCREEN, szText);

    ShownFromHome(pPrgData->pszIniFile, szText, sizeof szText);
    WinSetDlgItemText(hwnd, IDT_HELP_SETTINGS, szText);
}

// A key pressed closes the box: not its release, not a held key's repeats
// (the key that opened it may still be down), not Shift and the like alone.
static BOOL ClosesHelp(USHORT fsFlags, USHORT usVk) {
    if (fsFlags & (KC_KEYUP | KC_PREVDOWN)) return FALSE;
    if (!(fsFlags & KC_VIRTUALKEY)) return TRUE;
    switch (usVk) {
    case VK_SHIFT:
    case VK_CTRL:
    case VK_ALT:
    case VK_ALTGRAF:
    case VK_CAPSLOCK:
    case VK_NUMLOCK:
    case VK_SCRLLOCK:
        return FALSE;
    }
    return TRUE;
}

MRESULT EXPENTRY HelpProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
    case WM_INITDLG:
        FillHelp(hwnd);
        return (MRESULT)FALSE;
    case WM_CHAR:
        if (ClosesHelp(SHORT1FROMMP(mp1), SHORT2FROMMP(mp2))) WinDismissDlg(hwnd, 0);
        return (MRESULT)TRUE;
    }
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

VOID ShowHelp(HWND hwndOwner) { WinDlgBox(HWND_DESKTOP, hwndOwner, HelpProc, hModPRG, IDD_HELP, NULL); }
