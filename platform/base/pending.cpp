// Weak stand-ins for calls whose part of the platform is not built yet: each
// fails cleanly (zero result, PMERR_NOT_IN_A_PM_SESSION) and a real definition replaces it.
#include "base/last_error.h"
#include "pm.h"

// Weak symbols are resolved one by one: a strong definition of the same symbol wins at link time,
// so calls can be replaced singly. Its parameter list has to match, since under C++ linkage a
// different one would be another overload and leave this in use. PrgMain keeps the 0 as its anchor
// block and goes on.
__attribute__((weak)) HAB WinInitialize(ULONG flOptions) {
    pm::SetLastError(PMERR_NOT_IN_A_PM_SESSION);
    return (HAB)0;
}
// PrgMain does not look at this result and frees its record either way.
__attribute__((weak)) BOOL WinTerminate(HAB hab) {
    pm::SetLastError(PMERR_NOT_IN_A_PM_SESSION);
    return (BOOL)0;
}
// PrgMain hands the resulting 0 back to WinDestroyMsgQueue at the end without testing it.
__attribute__((weak)) HMQ WinCreateMsgQueue(HAB hab, LONG cmsg) {
    pm::SetLastError(PMERR_NOT_IN_A_PM_SESSION);
    return (HMQ)0;
}
__attribute__((weak)) BOOL WinDestroyMsgQueue(HMQ hmq) {
    pm::SetLastError(PMERR_NOT_IN_A_PM_SESSION);
    return (BOOL)0;
}
__attribute__((weak)) BOOL WinCancelShutdown(HMQ hmq, BOOL fCancelAlways) {
    pm::SetLastError(PMERR_NOT_IN_A_PM_SESSION);
    return (BOOL)0;
}
// Writes the error slot instead of reading it. The returned 0 reads as no error, while the
// recorded id stays for TakeLastError.
__attribute__((weak)) ERRORID WinGetLastError(HAB hab) {
    pm::SetLastError(PMERR_NOT_IN_A_PM_SESSION);
    return (ERRORID)0;
}
// The window procedure is not kept anywhere, so registering has no effect on later calls.
__attribute__((weak)) BOOL WinRegisterClass(HAB hab, PCSZ pszClassName, PFNWP pfnWndProc, ULONG flStyle, ULONG cbWindowData) {
    pm::SetLastError(PMERR_NOT_IN_A_PM_SESSION);
    return (BOOL)0;
}
__attribute__((weak)) HWND WinCreateWindow(HWND hwndParent, PCSZ pszClass, PCSZ pszName, ULONG flStyle, LONG x, LONG y, LONG cx, LONG cy, HWND hwndOwner, HWND hwndInsertBehind, ULONG id, PVOID pCtlData, PVOID pPresParams) {
    pm::SetLastError(PMERR_NOT_IN_A_PM_SESSION);
    return (HWND)0;
}
// Leaves *phwndClient unwritten, so hwndc1 keeps the NULLHANDLE that PrgMain gave it earlier. The
// null frame handle then travels on to the sizing calls and to WinDestroyWindow.
__attribute__((weak)) HWND WinCreateStdWindow(HWND hwndParent, ULONG flStyle, PULONG pflCreateFlags, PCSZ pszClientClass, PCSZ pszTitle, ULONG flStyleClient, HMODULE hmod, ULONG idResources, PHWND phwndClient) {
    pm::SetLastError(PMERR_NOT_IN_A_PM_SESSION);
    return (HWND)0;
}
__attribute__((weak)) BOOL WinDestroyWindow(HWND hwnd) {
    pm::SetLastError(PMERR_NOT_IN_A_PM_SESSION);
    return (BOOL)0;
}
// FALSE is also the plain answer for a stale handle, so callers treat every window as gone.
__attribute__((weak)) BOOL WinIsWindow(HAB hab, HWND hwnd) {
    pm::SetLastError(PMERR_NOT_IN_A_PM_SESSION);
    return (BOOL)0;
}
__attribute__((weak)) HWND WinQueryWindow(HWND hwnd, LONG cmd) {
    pm::SetLastError(PMERR_NOT_IN_A_PM_SESSION);
    return (HWND)0;
}
__attribute__((weak)) HWND WinWindowFromID(HWND hwndParent, ULONG id) {
    pm::SetLastError(PMERR_NOT_IN_A_PM_SESSION);
    return (HWND)0;
}
// A 0 from here looks the same as a stored 0; the last error tells them apart. The same holds for
// WinQueryWindowULong.
__attribute__((weak)) USHORT WinQueryWindowUShort(HWND hwnd, LONG index) {
    pm::SetLastError(PMERR_NOT_IN_A_PM_SESSION);
    return (USHORT)0;
}
__attribute__((weak)) ULONG WinQueryWindowULong(HWND hwnd, LONG index) {
    pm::SetLastError(PMERR_NOT_IN_A_PM_SESSION);
    return (ULONG)0;
}
__attribute__((weak)) BOOL WinSetWindowULong(HWND hwnd, LONG index, ULONG ul) {
    pm::SetLastError(PMERR_NOT_IN_A_PM_SESSION);
    return (BOOL)0;
}
// Code that keeps its state behind a window pointer gets null here and has to test before using
// it.
__attribute__((weak)) PVOID WinQueryWindowPtr(HWND hwnd, LONG index) {
    pm::SetLastError(PMERR_NOT_IN_A_PM_SESSION);
    return (PVOID)0;
}
__attribute__((weak)) BOOL WinSetWindowPtr(HWND hwnd, LONG index, PVOID p) {
    pm::SetLastError(PMERR_NOT_IN_A_PM_SESSION);
    return (BOOL)0;
}
__attribute__((weak)) BOOL WinSetWindowText(HWND hwnd, PCSZ pszText) {
    pm::SetLastError(PMERR_NOT_IN_A_PM_SESSION);
    return (BOOL)0;
}
// Writes nothing to pchBuffer, not even a terminator, so the caller must go by the length of 0 and
// not read the buffer as a string.
__attribute__((weak)) LONG WinQueryWindowText(HWND hwnd, LONG cchBufferMax, PCH pchBuffer) {
    pm::SetLastError(PMERR_NOT_IN_A_PM_SESSION);
    return (LONG)0;
}
__attribute__((weak)) LONG WinQueryWindowTextLength(HWND hwnd) {
    pm::SetLastError(PMERR_NOT_IN_A_PM_SESSION);
    return (LONG)0;
}
// InitProgram stores this 0 in both cxScreen and cyScreen, without a test. PrgMain's client
// rectangle then becomes {0, 0, 1, 1}, from 0 + 1 on both sides.
__attribute__((weak)) LONG WinQuerySysValue(HWND hwndDesktop, LONG iSysValue) {
    pm::SetLastError(PMERR_NOT_IN_A_PM_SESSION);
    return (LONG)0;
}
__attribute__((weak)) BOOL WinSetWindowPos(HWND hwnd, HWND hwndInsertBehind, LONG x, LONG y, LONG cx, LONG cy, ULONG fl) {
    pm::SetLastError(PMERR_NOT_IN_A_PM_SESSION);
    return (BOOL)0;
}
// The structure behind pswp is left as it was, so an uninitialised one stays uninitialised; the
// result has to be tested first.
__attribute__((weak)) BOOL WinQueryWindowPos(HWND hwnd, PSWP pswp) {
    pm::SetLastError(PMERR_NOT_IN_A_PM_SESSION);
    return (BOOL)0;
}
// Leaves the rectangle unwritten, as WinQueryWindowPos does with its structure.
__attribute__((weak)) BOOL WinQueryWindowRect(HWND hwnd, PRECTL prclDest) {
    pm::SetLastError(PMERR_NOT_IN_A_PM_SESSION);
    return (BOOL)0;
}
__attribute__((weak)) BOOL WinShowWindow(HWND hwnd, BOOL fShow) {
    pm::SetLastError(PMERR_NOT_IN_A_PM_SESSION);
    return (BOOL)0;
}
__attribute__((weak)) BOOL WinIsWindowVisible(HWND hwnd) {
    pm::SetLastError(PMERR_NOT_IN_A_PM_SESSION);
    return (BOOL)0;
}
__attribute__((weak)) BOOL WinEnableWindow(HWND hwnd, BOOL fEnable) {
    pm::SetLastError(PMERR_NOT_IN_A_PM_SESSION);
    return (BOOL)0;
}
__attribute__((weak)) BOOL WinIsWindowEnabled(HWND hwnd) {
    pm::SetLastError(PMERR_NOT_IN_A_PM_SESSION);
    return (BOOL)0;
}
// The rectangle stays as passed in. For a screen of 1920 x 1080, PrgMain's stays {0, 0, 1921,
// 1081}, with nothing added for the frame, and those numbers go on to WinSetWindowPos.
__attribute__((weak)) BOOL WinCalcFrameRect(HWND hwndFrame, PRECTL prcl, BOOL fClient) {
    pm::SetLastError(PMERR_NOT_IN_A_PM_SESSION);
    return (BOOL)0;
}
// The points keep their old coordinates, still relative to hwndFrom.
__attribute__((weak)) BOOL WinMapWindowPoints(HWND hwndFrom, HWND hwndTo, PPOINTL prgptl, LONG cwpt) {
    pm::SetLastError(PMERR_NOT_IN_A_PM_SESSION);
    return (BOOL)0;
}
__attribute__((weak)) HWND WinWindowFromPoint(HWND hwnd, PPOINTL pptl, BOOL fChildren) {
    pm::SetLastError(PMERR_NOT_IN_A_PM_SESSION);
    return (HWND)0;
}
__attribute__((weak)) BOOL WinSetFocus(HWND hwndDesktop, HWND hwndSetFocus) {
    pm::SetLastError(PMERR_NOT_IN_A_PM_SESSION);
    return (BOOL)0;
}
__attribute__((weak)) HWND WinQueryFocus(HWND hwndDesktop) {
    pm::SetLastError(PMERR_NOT_IN_A_PM_SESSION);
    return (HWND)0;
}
__attribute__((weak)) HWND WinQueryActiveWindow(HWND hwndDesktop) {
    pm::SetLastError(PMERR_NOT_IN_A_PM_SESSION);
    return (HWND)0;
}
__attribute__((weak)) BOOL WinSetActiveWindow(HWND hwndDesktop, HWND hwnd) {
    pm::SetLastError(PMERR_NOT_IN_A_PM_SESSION);
    return (BOOL)0;
}
__attribute__((weak)) BOOL WinSetCapture(HWND hwndDesktop, HWND hwnd) {
    pm::SetLastError(PMERR_NOT_IN_A_PM_SESSION);
    return (BOOL)0;
}
__attribute__((weak)) HWND WinQueryCapture(HWND hwndDesktop) {
    pm::SetLastError(PMERR_NOT_IN_A_PM_SESSION);
    return (HWND)0;
}
// FALSE is also what a quit message yields, so PrgMain's loop ends before its first dispatch and
// goes straight to teardown rather than spinning. The message structure is not filled.
__attribute__((weak)) BOOL WinGetMsg(HAB hab, PQMSG pqmsg, HWND hwndFilter, ULONG msgFilterFirst, ULONG msgFilterLast) {
    pm::SetLastError(PMERR_NOT_IN_A_PM_SESSION);
    return (BOOL)0;
}
// FALSE reads as an empty queue, so a polling caller sees nothing to do.
__attribute__((weak)) BOOL WinPeekMsg(HAB hab, PQMSG pqmsg, HWND hwndFilter, ULONG msgFilterFirst, ULONG msgFilterLast, ULONG fl) {
    pm::SetLastError(PMERR_NOT_IN_A_PM_SESSION);
    return (BOOL)0;
}
__attribute__((weak)) MRESULT WinDispatchMsg(HAB hab, PQMSG pqmsg) {
    pm::SetLastError(PMERR_NOT_IN_A_PM_SESSION);
    return (MRESULT)0;
}
// No window procedure runs, and a 0 is a legitimate reply to many messages, so the result alone
// does not show the failure.
__attribute__((weak)) MRESULT WinSendMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    pm::SetLastError(PMERR_NOT_IN_A_PM_SESSION);
    return (MRESULT)0;
}
__attribute__((weak)) BOOL WinPostMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    pm::SetLastError(PMERR_NOT_IN_A_PM_SESSION);
    return (BOOL)0;
}
__attribute__((weak)) BOOL WinPostQueueMsg(HMQ hmq, ULONG msg, MPARAM mp1, MPARAM mp2) {
    pm::SetLastError(PMERR_NOT_IN_A_PM_SESSION);
    return (BOOL)0;
}
// A window procedure that passes a message on gets 0 back. The control procedures further down end
// here as well while this definition is in force.
__attribute__((weak)) MRESULT WinDefWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    pm::SetLastError(PMERR_NOT_IN_A_PM_SESSION);
    return (MRESULT)0;
}
// Besides returning no presentation space, it leaves prclPaint unwritten, so the update rectangle
// must not be used after a null result.
__attribute__((weak)) HPS WinBeginPaint(HWND hwnd, HPS hps, PRECTL prclPaint) {
    pm::SetLastError(PMERR_NOT_IN_A_PM_SESSION);
    return (HPS)0;
}
__attribute__((weak)) BOOL WinEndPaint(HPS hps) {
    pm::SetLastError(PMERR_NOT_IN_A_PM_SESSION);
    return (BOOL)0;
}
__attribute__((weak)) HPS WinGetPS(HWND hwnd) {
    pm::SetLastError(PMERR_NOT_IN_A_PM_SESSION);
    return (HPS)0;
}
__attribute__((weak)) BOOL WinReleasePS(HPS hps) {
    pm::SetLastError(PMERR_NOT_IN_A_PM_SESSION);
    return (BOOL)0;
}
// Nothing is added to an update region, so no paint message follows from this call.
__attribute__((weak)) BOOL WinInvalidateRect(HWND hwnd, const RECTL* prcl, BOOL fIncludeChildren) {
    pm::SetLastError(PMERR_NOT_IN_A_PM_SESSION);
    return (BOOL)0;
}
__attribute__((weak)) BOOL WinValidateRect(HWND hwnd, const RECTL* prcl, BOOL fIncludeChildren) {
    pm::SetLastError(PMERR_NOT_IN_A_PM_SESSION);
    return (BOOL)0;
}
__attribute__((weak)) BOOL WinUpdateWindow(HWND hwnd) {
    pm::SetLastError(PMERR_NOT_IN_A_PM_SESSION);
    return (BOOL)0;
}
__attribute__((weak)) BOOL WinFillRect(HPS hps, const RECTL* prcl, LONG lColor) {
    pm::SetLastError(PMERR_NOT_IN_A_PM_SESSION);
    return (BOOL)0;
}
// Reports no characters drawn and does not adjust prcl, so a caller measuring text finds its own
// rectangle again.
__attribute__((weak)) LONG WinDrawText(HPS hps, LONG cchText, PCCH lpchText, PRECTL prcl, LONG clrFore, LONG clrBack, ULONG flCmd) {
    pm::SetLastError(PMERR_NOT_IN_A_PM_SESSION);
    return (LONG)0;
}
__attribute__((weak)) BOOL WinDrawBorder(HPS hps, const RECTL* prcl, LONG cx, LONG cy, LONG clrFore, LONG clrBack, ULONG flCmd) {
    pm::SetLastError(PMERR_NOT_IN_A_PM_SESSION);
    return (BOOL)0;
}
// Returns at once without running pfnDlgProc. PM's own error value DID_ERROR is nonzero, so a
// comparison with it does not catch this 0.
__attribute__((weak)) ULONG WinDlgBox(HWND hwndParent, HWND hwndOwner, PFNWP pfnDlgProc, HMODULE hmod, ULONG idDlg, PVOID pCreateParams) {
    pm::SetLastError(PMERR_NOT_IN_A_PM_SESSION);
    return (ULONG)0;
}
__attribute__((weak)) HWND WinLoadDlg(HWND hwndParent, HWND hwndOwner, PFNWP pfnDlgProc, HMODULE hmod, ULONG idDlg, PVOID pCreateParams) {
    pm::SetLastError(PMERR_NOT_IN_A_PM_SESSION);
    return (HWND)0;
}
__attribute__((weak)) ULONG WinProcessDlg(HWND hwndDlg) {
    pm::SetLastError(PMERR_NOT_IN_A_PM_SESSION);
    return (ULONG)0;
}
__attribute__((weak)) BOOL WinDismissDlg(HWND hwndDlg, ULONG usResult) {
    pm::SetLastError(PMERR_NOT_IN_A_PM_SESSION);
    return (BOOL)0;
}
__attribute__((weak)) MRESULT WinDefDlgProc(HWND hwndDlg, ULONG msg, MPARAM mp1, MPARAM mp2) {
    pm::SetLastError(PMERR_NOT_IN_A_PM_SESSION);
    return (MRESULT)0;
}
__attribute__((weak)) MRESULT WinSendDlgItemMsg(HWND hwndDlg, ULONG idItem, ULONG msg, MPARAM mp1, MPARAM mp2) {
    pm::SetLastError(PMERR_NOT_IN_A_PM_SESSION);
    return (MRESULT)0;
}
__attribute__((weak)) BOOL WinSetDlgItemText(HWND hwndDlg, ULONG idItem, PCSZ pszText) {
    pm::SetLastError(PMERR_NOT_IN_A_PM_SESSION);
    return (BOOL)0;
}
// As with WinQueryWindowText, pszText is not terminated; the length of 0 is the whole answer.
__attribute__((weak)) ULONG WinQueryDlgItemText(HWND hwndDlg, ULONG idItem, LONG lMaxText, PSZ pszText) {
    pm::SetLastError(PMERR_NOT_IN_A_PM_SESSION);
    return (ULONG)0;
}
// Shows nothing and returns without waiting. The 0 differs from PM's MBID_ERROR, and callers
// comparing with a particular button simply find no match.
__attribute__((weak)) ULONG WinMessageBox(HWND hwndParent, HWND hwndOwner, PCSZ pszText, PCSZ pszCaption, ULONG idWindow, ULONG flStyle) {
    pm::SetLastError(PMERR_NOT_IN_A_PM_SESSION);
    return (ULONG)0;
}
// A null device context is PM's DEV_ERROR, so the customary test recognises it.
__attribute__((weak)) HDC DevOpenDC(HAB hab, LONG lType, PCSZ pszToken, LONG lCount, PDEVOPENDATA pdopData, HDC hdcComp) {
    pm::SetLastError(PMERR_NOT_IN_A_PM_SESSION);
    return (HDC)0;
}
__attribute__((weak)) HDC DevCloseDC(HDC hdc) {
    pm::SetLastError(PMERR_NOT_IN_A_PM_SESSION);
    return (HDC)0;
}
__attribute__((weak)) HPS GpiCreatePS(HAB hab, HDC hdc, PSIZEL psizlSize, ULONG flOptions) {
    pm::SetLastError(PMERR_NOT_IN_A_PM_SESSION);
    return (HPS)0;
}
// ReleaseCanvas ignores this result, and that of GpiDeleteBitmap, and clears its handles
// regardless.
__attribute__((weak)) BOOL GpiDestroyPS(HPS hps) {
    pm::SetLastError(PMERR_NOT_IN_A_PM_SESSION);
    return (BOOL)0;
}
// The array is not filled, so a caller must test the result before picking a format from it.
__attribute__((weak)) BOOL GpiQueryDeviceBitmapFormats(HPS hps, LONG lCount, PLONG alArray) {
    pm::SetLastError(PMERR_NOT_IN_A_PM_SESSION);
    return (BOOL)0;
}
// Null is one of the two values of hbmMemory that RenderImage treats as failure; the other is
// HBM_ERROR.
__attribute__((weak)) HBITMAP GpiCreateBitmap(HPS hps, PBITMAPINFOHEADER2 pbmpNew, ULONG flOptions, PBYTE pbInitData, PBITMAPINFO2 pbmiInfoTable) {
    pm::SetLastError(PMERR_NOT_IN_A_PM_SESSION);
    return (HBITMAP)0;
}
__attribute__((weak)) BOOL GpiDeleteBitmap(HBITMAP hbm) {
    pm::SetLastError(PMERR_NOT_IN_A_PM_SESSION);
    return (BOOL)0;
}
__attribute__((weak)) HBITMAP GpiLoadBitmap(HPS hps, HMODULE hmod, ULONG idBitmap, LONG lWidth, LONG lHeight) {
    pm::SetLastError(PMERR_NOT_IN_A_PM_SESSION);
    return (HBITMAP)0;
}
// In PM a 0 here means that no bitmap was selected before, and failure is HBM_ERROR, so this
// result reads like a first selection.
__attribute__((weak)) HBITMAP GpiSetBitmap(HPS hps, HBITMAP hbm) {
    pm::SetLastError(PMERR_NOT_IN_A_PM_SESSION);
    return (HBITMAP)0;
}
__attribute__((weak)) BOOL GpiQueryBitmapInfoHeader(HBITMAP hbm, PBITMAPINFOHEADER2 pbmpData) {
    pm::SetLastError(PMERR_NOT_IN_A_PM_SESSION);
    return (BOOL)0;
}
// Counts no scan lines as copied and leaves the buffer alone.
__attribute__((weak)) LONG GpiQueryBitmapBits(HPS hps, LONG lScanStart, LONG lScans, PBYTE pbBuffer, PBITMAPINFO2 pbmiInfoTable) {
    pm::SetLastError(PMERR_NOT_IN_A_PM_SESSION);
    return (LONG)0;
}
__attribute__((weak)) BOOL GpiSetColor(HPS hps, LONG lColor) {
    pm::SetLastError(PMERR_NOT_IN_A_PM_SESSION);
    return (BOOL)0;
}
// The 0 coincides with PM's CLR_BACKGROUND, so it can pass for a real colour.
__attribute__((weak)) LONG GpiQueryColor(HPS hps) {
    pm::SetLastError(PMERR_NOT_IN_A_PM_SESSION);
    return (LONG)0;
}
__attribute__((weak)) BOOL GpiCreateLogColorTable(HPS hps, ULONG flOptions, LONG lFormat, LONG lStart, LONG lCount, PLONG alTable) {
    pm::SetLastError(PMERR_NOT_IN_A_PM_SESSION);
    return (BOOL)0;
}
__attribute__((weak)) BOOL GpiMove(HPS hps, PPOINTL pptlPoint) {
    pm::SetLastError(PMERR_NOT_IN_A_PM_SESSION);
    return (BOOL)0;
}
// Leaves the point unwritten; a caller that saves and restores the position must check first.
__attribute__((weak)) BOOL GpiQueryCurrentPosition(HPS hps, PPOINTL pptlPoint) {
    pm::SetLastError(PMERR_NOT_IN_A_PM_SESSION);
    return (BOOL)0;
}
// GPI_ERROR is 0 in PM, so the usual check on drawing calls works here, and likewise for GpiBox,
// GpiFullArc, GpiBitBlt and GpiSetPel.
__attribute__((weak)) LONG GpiLine(HPS hps, PPOINTL pptlEndPoint) {
    pm::SetLastError(PMERR_NOT_IN_A_PM_SESSION);
    return (LONG)0;
}
__attribute__((weak)) LONG GpiBox(HPS hps, LONG lControl, PPOINTL pptlPoint, LONG lHRound, LONG lVRound) {
    pm::SetLastError(PMERR_NOT_IN_A_PM_SESSION);
    return (LONG)0;
}
__attribute__((weak)) BOOL GpiSetArcParams(HPS hps, PARCPARAMS parcpArcParams) {
    pm::SetLastError(PMERR_NOT_IN_A_PM_SESSION);
    return (BOOL)0;
}
__attribute__((weak)) BOOL GpiQueryArcParams(HPS hps, PARCPARAMS parcpArcParams) {
    pm::SetLastError(PMERR_NOT_IN_A_PM_SESSION);
    return (BOOL)0;
}
__attribute__((weak)) LONG GpiFullArc(HPS hps, LONG lControl, FIXED fxMultiplier) {
    pm::SetLastError(PMERR_NOT_IN_A_PM_SESSION);
    return (LONG)0;
}
__attribute__((weak)) LONG GpiBitBlt(HPS hpsTarget, HPS hpsSource, LONG lCount, PPOINTL aptlPoints, LONG lRop, ULONG flOptions) {
    pm::SetLastError(PMERR_NOT_IN_A_PM_SESSION);
    return (LONG)0;
}
__attribute__((weak)) LONG GpiSetPel(HPS hps, PPOINTL pptlPoint) {
    pm::SetLastError(PMERR_NOT_IN_A_PM_SESSION);
    return (LONG)0;
}
// Where colours are RGB values, 0 is also black, so comparing pels by this result needs the last
// error beside it.
__attribute__((weak)) LONG GpiQueryPel(HPS hps, PPOINTL pptlPoint) {
    pm::SetLastError(PMERR_NOT_IN_A_PM_SESSION);
    return (LONG)0;
}
// InitProgram stores the null handle without a test, and the setting calls are then made with it.
__attribute__((weak)) HINI PrfOpenProfile(HAB hab, PCSZ pszFileName) {
    pm::SetLastError(PMERR_NOT_IN_A_PM_SESSION);
    return (HINI)0;
}
__attribute__((weak)) BOOL PrfCloseProfile(HINI hini) {
    pm::SetLastError(PMERR_NOT_IN_A_PM_SESSION);
    return (BOOL)0;
}
// Leaves the buffer and its length as they were. QuerySetting fills its bytes with the current
// value beforehand, so it puts the same value together again: 5 goes in as 05 00 00 00 and comes
// out as 5.
__attribute__((weak)) BOOL PrfQueryProfileData(HINI hini, PCSZ pszApp, PCSZ pszKey, PVOID pBuffer, PULONG pulBufferLength) {
    pm::SetLastError(PMERR_NOT_IN_A_PM_SESSION);
    return (BOOL)0;
}
// The length behind pulReqLen is not set, so it must not be used to size a buffer.
__attribute__((weak)) BOOL PrfQueryProfileSize(HINI hini, PCSZ pszApp, PCSZ pszKey, PULONG pulReqLen) {
    pm::SetLastError(PMERR_NOT_IN_A_PM_SESSION);
    return (BOOL)0;
}
// WriteSetting passes over the result, which leaves the last error as the one trace of a setting
// not stored.
__attribute__((weak)) BOOL PrfWriteProfileData(HINI hini, PCSZ pszApp, PCSZ pszKey, const void* pData, ULONG ulDataLength) {
    pm::SetLastError(PMERR_NOT_IN_A_PM_SESSION);
    return (BOOL)0;
}
__attribute__((weak)) HWND WinCreateHelpInstance(HAB hab, PHELPINIT phinitHMInitStructure) {
    pm::SetLastError(PMERR_NOT_IN_A_PM_SESSION);
    return (HWND)0;
}
__attribute__((weak)) BOOL WinDestroyHelpInstance(HWND hwndHelpInstance) {
    pm::SetLastError(PMERR_NOT_IN_A_PM_SESSION);
    return (BOOL)0;
}
__attribute__((weak)) BOOL WinAssociateHelpInstance(HWND hwndHelpInstance, HWND hwndApp) {
    pm::SetLastError(PMERR_NOT_IN_A_PM_SESSION);
    return (BOOL)0;
}
// For this family of calls 0 is the success code, so a caller testing the result alone carries on;
// the refusal shows in the last error.
__attribute__((weak)) APIRET DosSetPriority(ULONG ulScope, ULONG ulClass, LONG lDelta, ULONG ulID) {
    pm::SetLastError(PMERR_NOT_IN_A_PM_SESSION);
    return (APIRET)0;
}

#include "win/controls.h"

// Control classes still to come behave as plain windows.
namespace pm::win {
// The five control procedures hand their arguments on unchanged, so a control gets default
// handling from whichever WinDefWindowProc was linked.
__attribute__((weak)) MRESULT TitleBarProc(HWND h, ULONG m, MPARAM a, MPARAM b) { return WinDefWindowProc(h, m, a, b); }
__attribute__((weak)) MRESULT MenuProc(HWND h, ULONG m, MPARAM a, MPARAM b) { return WinDefWindowProc(h, m, a, b); }
__attribute__((weak)) MRESULT ButtonProc(HWND h, ULONG m, MPARAM a, MPARAM b) { return WinDefWindowProc(h, m, a, b); }
__attribute__((weak)) MRESULT StaticProc(HWND h, ULONG m, MPARAM a, MPARAM b) { return WinDefWindowProc(h, m, a, b); }
__attribute__((weak)) MRESULT SpinButtonProc(HWND h, ULONG m, MPARAM a, MPARAM b) { return WinDefWindowProc(h, m, a, b); }
}  // namespace pm::win

#include "gpi/device.h"
#include "gpi/target.h"

// The graphics part's hooks for the window system and text.
namespace pm::gpi {
// The 32-bit format here agrees with the 4 bytes per pel that NoCanvasText counts for colour
// depths other than 16.
__attribute__((weak)) PixelFormat DeviceFormat() { return PixelFormat::Xrgb8888; }
// Unlike the calls above, the hooks leave the last error alone, so the null handle is the sole
// sign of failure.
__attribute__((weak)) HPS CreateWindowPS(Surface&, POINTL, RECTL) { return NULLHANDLE; }
__attribute__((weak)) void SetWindowPSClip(HPS, RECTL) {}
// Null comes back even for a live bitmap, so callers cannot take it as proof of a bad handle.
__attribute__((weak)) const Surface* BitmapSurface(HBITMAP) { return nullptr; }
// Draws nothing and reports nothing: text blended through this hook leaves the target as it was.
__attribute__((weak)) void BlendMask(HPS, LONG, LONG, const uint8_t*, int, int, int) {}
__attribute__((weak)) void DrawSurface(HPS, LONG, LONG, const Surface&, LONG, LONG, LONG, LONG) {}
}  // namespace pm::gpi
