// What dialogs need of the window system beyond the public calls: a frame
// with frame flags, its procedure replaced, the anchor of its thread.
#pragma once

#include <vector>

#include "win/dialog/dialog.h"

namespace pm::win {

// Hidden; on the desktop, at the output's scale (system.h).
HWND CreateDialogFrame(const DialogLayout& layout, HWND parent, HWND owner);
// Installs proc as the frame's procedure and returns the one it replaces.
PFNWP SubclassDialogFrame(HWND frame, PFNWP proc);
HAB DialogAnchor(HWND hwnd);
// The top-level windows of the calling thread, front first.
std::vector<HWND> TopLevelWindowsOfThread();

}  // namespace pm::win
