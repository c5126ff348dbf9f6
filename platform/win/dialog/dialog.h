// Dialog windows: a frame made from a template (or from a layout in pels, as
// the message box makes one), whose procedure is the dialog procedure, with
// the frame's own behaviour behind WinDefDlgProc.
#pragma once

#include <string>
#include <vector>

#include "pmres.h"

namespace pm::win {

struct ControlLayout {
    PCSZ cls;
    USHORT id;
    std::string text;
    ULONG style;
    RECTL rect;  // pels, relative to the dialog's lower-left corner
};

struct DialogLayout {
    std::string title;
    USHORT id;
    ULONG style;       // WS_*, FS_*
    ULONG frameFlags;  // FCF_*
    RECTL rect;        // pels, relative to the parent
    std::vector<ControlLayout> controls;
};

// The pel layout of a template, in the system font's dialog units.
DialogLayout SpecFromTemplate(const pm::res::DialogTemplate& tmpl);

// Creates the dialog hidden, its controls in order, sends WM_INITDLG, gives
// the focus and shows it when its style says WS_VISIBLE. NULLHANDLE on failure.
HWND CreateDialog(const DialogLayout& layout, HWND parent, HWND owner, PFNWP proc, HMODULE hmod, PVOID params);

// Dismisses every dialog on the desktop with result, front first, whatever
// its procedure would do: the host is ending the program.
void DismissAllDialogs(ULONG result);

}  // namespace pm::win
