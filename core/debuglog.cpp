#include "core/debuglog.h"

#include <cstdio>
#include <cstring>
#include <ctime>

#include <unistd.h>

#include "core/prgdata.h"

#define DEBUG_FILE "kaldovir.dbg"

void debuginfo(PCSZ pszText) {
    if (!pPrgData->fDebug) return;
    if (!pszText) pszText = "";

    time_t now = time(nullptr);
    struct tm tmNow = {};
    localtime_r(&now, &tmNow);
    char szTime[16];
    snprintf(szTime, sizeof szTime, "%.2d:%.2d:%.2d", tmNow.tm_hour, tmNow.tm_min, tmNow.tm_sec);

    // The log has always had 132-byte lines ending "\n", which text mode wrote
    // out as CR LF; here the CR is written explicitly, hence one byte more.
    char szLine[132 + 1];
    snprintf(szLine, sizeof szLine, "%s  %.*s\r\n", szTime, DEBUG_TEXT_MAX, pszText);

    pPrgData->pfileDebug = fopen(DEBUG_FILE, "a+");
    if (!pPrgData->pfileDebug) return;  // the entry is lost, as nothing could report it
    fwrite(szLine, strlen(szLine), 1, pPrgData->pfileDebug);
    fclose(pPrgData->pfileDebug);
    pPrgData->pfileDebug = nullptr;
}

void debugerror(PCSZ pszText) {
    if (!pPrgData->fDebug) return;
    if (!pszText) pszText = "";
    ERRORID errid = WinGetLastError(pPrgData->hab);
    char szText[DEBUG_TEXT_MAX + 1];
    snprintf(szText, sizeof szText, "%.*s severity: %04x error %04x", DEBUGERROR_TEXT_MAX, pszText,
             (unsigned)ERRORIDSEV(errid), (unsigned)ERRORIDERROR(errid));
    debuginfo(szText);
}

ULONG WinFehler(HAB hab, PCSZ pszText) {
    if (!pszText) pszText = "";
    ERRORID errid = WinGetLastError(hab);
    char szText[256];
    snprintf(szText, sizeof szText, "Sev: %x,Error: %x\n%.*s", (unsigned)ERRORIDSEV(errid),
             (unsigned)ERRORIDERROR(errid), WINFEHLER_TEXT_MAX, pszText);
    return WinMessageBox(HWND_DESKTOP, pPrgData->hwndFrame, szText, "Error", 0, 0);
}

void debugstart(void) {
    if (!pPrgData->fDebug) return;
    unlink(DEBUG_FILE);  // fails when there is none yet; the first entry creates it
    debuginfo("INIT-OK Start of debug file");
}
