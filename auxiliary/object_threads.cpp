#include <atomic>

#include "auxiliary/auxiliary.h"
#include "core/prgdata.h"

// Both threads run the same course; each with its own record fields,
// window procedure and priority within the idle-time class. The fields are
// stored atomically: the thread that started this one may be watching them.
static VOID RunObjectThread(HMQ* phmq, HWND* phwnd, PFNWP pfnObjectProc, LONG lDelta) {
    HAB hab = WinInitialize(0);
    HMQ hmq = WinCreateMsgQueue(hab, 0);
    std::atomic_ref<HMQ>(*phmq).store(hmq);
    WinCancelShutdown(hmq, TRUE);
    WinRegisterClass(hab, "APPObject", pfnObjectProc, 0, 4);
    HWND hwnd = WinCreateWindow(HWND_OBJECT, "APPObject", "", 0, 0, 0, 0, 0, HWND_OBJECT, HWND_BOTTOM, 0, pPrgData,
                                nullptr);
    std::atomic_ref<HWND>(*phwnd).store(hwnd);
    DosSetPriority(PRTYS_THREAD, PRTYC_IDLETIME, lDelta, 0);

    QMSG qmsg;
    while (WinGetMsg(hab, &qmsg, NULLHANDLE, 0, 0)) WinDispatchMsg(hab, &qmsg);

    WinPostMsg(pPrgData->hwndNotify, WM_QUIT, MPVOID, MPVOID);
    WinDestroyWindow(hwnd);
    WinDestroyMsgQueue(hmq);
    WinTerminate(hab);
}

VOID Thread0(PVOID) { RunObjectThread(&pPrgData->hmqObject0, &pPrgData->hwndObject0, ObjectWinTH0, 4); }

VOID Thread1(PVOID) { RunObjectThread(&pPrgData->hmqObject1, &pPrgData->hwndObject1, ObjectWinTH1, 3); }

// Zero in answer to WM_CREATE lets the window creation go on.
MRESULT EXPENTRY ObjectWinTH0(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) { return (MRESULT)0; }

MRESULT EXPENTRY ObjectWinTH1(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) { return (MRESULT)0; }
