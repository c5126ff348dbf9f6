// Help manager.
#pragma once

typedef struct _HELPTABLE HELPTABLE, *PHELPTABLE;

// A help subtable in memory: the item size in words, then items of that many
// USHORTs (window id, panel id, ...), ended by a window id of 0.
typedef USHORT HELPSUBTABLE, *PHELPSUBTABLE;

// A help table in memory: entries ended by an idAppWindow of 0.
struct _HELPTABLE {
    USHORT idAppWindow;
    PHELPSUBTABLE phstHelpSubTable;
    USHORT idExtPanel;
};

// phtHelpTable naming a help table resource instead of giving its address.
#define PHELPTABLE_FROM_ID(id) ((PHELPTABLE)(uintptr_t)(0xFFFF0000UL | (USHORT)(id)))

typedef struct _HELPINIT {
    ULONG cb;
    ULONG ulReturnCode;
    PSZ pszTutorialName;
    PHELPTABLE phtHelpTable;
    HMODULE hmodHelpTableModule;
    HMODULE hmodAccelActionBarModule;
    ULONG idAccelTable;
    ULONG idActionBar;
    PSZ pszHelpWindowTitle;
    ULONG fShowPanelId;
    PSZ pszHelpLibraryName;
} HELPINIT, *PHELPINIT;

// Size of the record in the system's own 32-bit layout; the manager accepts it
// as well as this build's sizeof(HELPINIT).
#define HELPINIT_LEGACY_SIZE 44

// Return codes in HELPINIT.ulReturnCode
#define HMERR_HELPTABLE_UNDEFINE 0x1009
#define HMERR_INVALID_HELPSUBITEM_SIZE 0x100C
#define HMERR_HELPSUBITEM_NOT_FOUND 0x100D
#define HMERR_OPEN_LIB_FILE 0x2003
#define HMERR_LOAD_DLL 0x2013

#define CMIC_HIDE_PANEL_ID 0x0000
#define CMIC_SHOW_PANEL_ID 0x0001
#define CMIC_TOGGLE_PANEL_ID 0x0002

HWND WinCreateHelpInstance(HAB hab, PHELPINIT phinitHMInitStructure);
BOOL WinDestroyHelpInstance(HWND hwndHelpInstance);
BOOL WinAssociateHelpInstance(HWND hwndHelpInstance, HWND hwndApp);
