#include "core/debuglog.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/prgdata.h"

#define DEBUG_FILE "kaldovir.dbg"

// A log that cannot be opened is told once per run, not once per entry.
static BOOL fLogTroubleTold = FALSE;
// The file this run created. The folder may be shared: entries go to that
// file alone, so whatever another user puts under the name (a symbolic or
// hard link, a FIFO, a device, a file of theirs) is not written to and
// cannot hold us up. The log has one name only: a file under another name
// too is someone else's, even with the number of a log deleted meanwhile.
static BOOL fLogCreated = FALSE;
static dev_t devLog;
static ino_t inoLog;

#define LOG_OPEN_FLAGS (O_WRONLY | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)

// What lies under the log's name when it is not the log.
static const char* WhatTookTheName(void) {
    struct stat st;
    if (lstat(DEBUG_FILE, &st) != 0) return "something else took its name";
    if (S_ISDIR(st.st_mode)) return "a folder has its name";
    if (S_ISLNK(st.st_mode)) return "a symbolic link has its name";
    if (!S_ISREG(st.st_mode)) return "a FIFO, socket or device has its name";
    return "a file this run did not create has its name";
}

static void TellLogTrouble(int err) {
    if (fLogTroubleTold) return;
    fLogTroubleTold = TRUE;
    const char* pszWhy = err == ELOOP || err == EEXIST || err == EINVAL || err == EISDIR || err == ENXIO
                             ? WhatTookTheName()
                             : strerror(err);
    fprintf(stderr, "kaldovir: cannot write the debug log " DEBUG_FILE ": %s\n", pszWhy);
}

// Opens the log for one entry: the file this run created, or a new one when
// there is none (fFresh: a new one in any case).
static FILE* OpenLog(BOOL fFresh) {
    int fd = fFresh ? -1 : open(DEBUG_FILE, LOG_OPEN_FLAGS);
    BOOL fCreated = FALSE;
    if (fFresh || (fd < 0 && errno == ENOENT)) {
        fd = open(DEBUG_FILE, LOG_OPEN_FLAGS | O_CREAT | O_EXCL, 0666);
        fCreated = fd >= 0;
    }
    struct stat st;
    if (fd >= 0 && (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
                    (!fCreated && (!fLogCreated || st.st_dev != devLog || st.st_ino != inoLog || st.st_nlink != 1)))) {
        close(fd);
        fd = -1;
        errno = EINVAL;
    }
    if (fd >= 0 && fCreated) {
        fLogCreated = TRUE;
        devLog = st.st_dev;
        inoLog = st.st_ino;
    }
    FILE* file = fd >= 0 ? fdopen(fd, "a") : nullptr;
    if (!file) {
        TellLogTrouble(errno);
        if (fd >= 0) close(fd);
    }
    return file;
}

static void WriteEntry(PCSZ pszText, BOOL fFresh) {
    time_t now = time(nullptr);
    struct tm tmNow = {};
    localtime_r(&now, &tmNow);
    char szTime[16];
    snprintf(szTime, sizeof szTime, "%.2d:%.2d:%.2d", tmNow.tm_hour, tmNow.tm_min, tmNow.tm_sec);

    // The log has always had 132-byte lines ending "\n", which text mode wrote
    // out as CR LF; here the CR is written explicitly, hence one byte more.
    char szLine[132 + 1];
    snprintf(szLine, sizeof szLine, "%.8s  %.*s\r\n", szTime, DEBUG_TEXT_MAX, pszText);

    pPrgData->pfileDebug = OpenLog(fFresh);
    if (!pPrgData->pfileDebug) return;  // the entry is lost
    fwrite(szLine, strlen(szLine), 1, pPrgData->pfileDebug);
    fclose(pPrgData->pfileDebug);
    pPrgData->pfileDebug = nullptr;
}

void debuginfo(PCSZ pszText) {
    if (!pPrgData->fDebug) return;
    WriteEntry(pszText ? pszText : "", FALSE);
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
    fLogTroubleTold = FALSE;
    fLogCreated = FALSE;  // a start that fails leaves no earlier log to go on with
    unlink(DEBUG_FILE);   // fails when there is none yet
    // Created afresh, never opened: a link planted between the unlink and the
    // open makes the start fail instead of sending the log to its target.
    WriteEntry("INIT-OK Start of debug file", TRUE);
}
