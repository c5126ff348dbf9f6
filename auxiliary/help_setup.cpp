/*
 * Fills the shared hmiHelpData, creates the help instance from it and ties that to hwnd, keeping
 * the handle in the global hwndHelpInstance as well as returning it. pPrgData->hab must be set
 * beforehand.
 */
#include "auxiliary/auxiliary.h"
#include "core/prgdata.h"

HWND InitializeIPF(HWND hwnd, SHORT idHelpTable, PSZ pszHelpLibrary, PSZ pszHelpTitle, HMODULE hmodHelpTable) {
    hmiHelpData.cb = HELPINIT_LEGACY_SIZE;
    hmiHelpData.ulReturnCode = 0;
    hmiHelpData.pszTutorialName = nullptr;
    hmiHelpData.phtHelpTable = PHELPTABLE_FROM_ID(idHelpTable);
    hmiHelpData.hmodHelpTableModule = hmodHelpTable;
    hmiHelpData.hmodAccelActionBarModule = NULLHANDLE;
    hmiHelpData.idAccelTable = 0;
    hmiHelpData.idActionBar = 0;
    hmiHelpData.pszHelpWindowTitle = pszHelpTitle;
    hmiHelpData.fShowPanelId = CMIC_HIDE_PANEL_ID;
    hmiHelpData.pszHelpLibraryName = pszHelpLibrary;

    hwndHelpInstance = WinCreateHelpInstance(pPrgData->hab, &hmiHelpData);
    // Creation fails in two ways: no handle at all, or a handle with a non-zero ulReturnCode. The
    // second still holds an instance, so it is destroyed and the handle nulled, which skips the
    // association below.
    if (!hwndHelpInstance) {
        WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, "Cannot initialize Help", "KALDOVIR", 1, MB_MOVEABLE);
    } else if (hmiHelpData.ulReturnCode) {
        WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, "Help Terminated Due to Error", "Help Creation Error", 1,
                      MB_MOVEABLE);
        WinDestroyHelpInstance(hwndHelpInstance);
        hwndHelpInstance = NULLHANDLE;
    }
    if (hwndHelpInstance) WinAssociateHelpInstance(hwndHelpInstance, hwnd);
    return hwndHelpInstance;
}
