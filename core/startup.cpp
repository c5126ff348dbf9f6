#include "core/startup.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/debuglog.h"
#include "core/options.h"
#include "core/prgdata.h"
#include "core/profile.h"
#include "pmhost.h"
#include "resources/kaldovir.h"
#include "ui/ui.h"

ULONG InitProgram() {
    std::strcpy(pPrgData->szAppName, "KALDOVIR");
    pPrgData->cxScreen = WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN);
    pPrgData->cyScreen = WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN);
    // Where start-up places the client, so the first arrow press moves it
    // one pel like every other.
    pPrgData->yClient = 0;
    pPrgData->xClient = 0;
    // Where Linux keeps settings, unless an earlier version left them in the
    // current folder. No anchor block exists yet: the profile opens with the
    // still-null hab.
    pm::host::SettingsPlace place = pm::host::FindSettingsFile("kaldovir", "kaldovir.ini");
    pPrgData->pszIniFile = place.path.empty() ? NULL : strdup(place.path.c_str());
    if (place.inCurrentFolder)
        fprintf(stderr, "kaldovir: using kaldovir.ini in the current directory, as earlier versions did%s%s\n",
                place.usual.empty() ? "" : "; without it the settings live in ", place.usual.c_str());
    pPrgData->hini = PrfOpenProfile(pPrgData->hab, pPrgData->pszIniFile);
    return 0;
}

// What the command line chose to start on: shown, but kept out of the
// profile unless the user changes it (the record's flKeepStored).
static void TakeStartChoices(int argc, char* argv[]) {
    Options o;
    std::string error;
    if (!ParseOptions(argc, argv, &o, &error)) return;  // the host has said why already
    if (o.patternGiven) {
        pPrgData->lPattern = o.pattern;
        pPrgData->flKeepStored |= KS_PATTERN;
    }
    if (o.backgroundGiven) {
        pPrgData->lBackground = o.background;
        pPrgData->flKeepStored |= KS_BACKGROUND;
    }
    if (o.lineColorGiven) {
        pPrgData->lLineColor = o.lineColor;
        pPrgData->flKeepStored |= KS_LINECOLOR;
    }
    pPrgData->lCycleSeconds = o.cycleSeconds;
}

// The legacy switches -V, -d and -x (also with "/") are recognised and do
// nothing; "--debug" turns the debug log on; the start choices are taken.
void doargs(int* pargc, char* argv[]) {
    TakeStartChoices(*pargc, argv);
    for (int i = 1; i < *pargc; i++) {
        const char* arg = argv[i];
        if (arg[0] == '-' || arg[0] == '/') {
            switch (arg[1]) {
            case 'V':
            case 'd':
            case 'x':
                break;
            }
        }
        if (std::strcmp(arg, "--debug") == 0) pPrgData->fDebug = 1;
    }
    if (pPrgData->fDebug) debugstart();
}

int PrgMain(int argc, char* argv[]) {
    pPrgData = static_cast<PPRGDATA>(std::calloc(1, sizeof(PRGDATA)));
    if (!pPrgData) return 1;
    hwndc1 = NULLHANDLE;

    InitProgram();
    ReadProfile();
    doargs(&argc, argv);

    pPrgData->hab = WinInitialize(0);
    HMQ hmq = WinCreateMsgQueue(pPrgData->hab, 0);
    WinRegisterClass(pPrgData->hab, "PRGWindow", PRGWinProc, CS_SIZEREDRAW, 0);

    ULONG flFrameFlags = FCF_TITLEBAR | FCF_SYSMENU | FCF_MENU | FCF_MINBUTTON | FCF_BORDER | FCF_TASKLIST;
    pPrgData->hwndFrame = WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &flFrameFlags, "PRGWindow", "KALDOVIR", 0,
                                             hModPRG, ID_MAINWND, &hwndc1);

    // Client at (0, 0), cxScreen by cyScreen; the decorations lie off screen.
    RECTL rcl = {0, 0, pPrgData->cxScreen + 1, pPrgData->cyScreen + 1};
    WinCalcFrameRect(pPrgData->hwndFrame, &rcl, FALSE);
    WinSetWindowPos(pPrgData->hwndFrame, HWND_BOTTOM, -1, -1, rcl.xRight, rcl.yTop, SWP_SIZE | SWP_MOVE | SWP_ACTIVATE);

    QMSG qmsg;
    while (WinGetMsg(pPrgData->hab, &qmsg, NULLHANDLE, 0, 0)) WinDispatchMsg(pPrgData->hab, &qmsg);

    WinDestroyWindow(pPrgData->hwndFrame);
    WinDestroyMsgQueue(hmq);
    WinTerminate(pPrgData->hab);

    std::free(pPrgData->pszIniFile);
    std::free(pPrgData);
    pPrgData = nullptr;
    return 0;
}
