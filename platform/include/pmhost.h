// What a Linux host program needs beyond the desktop system's calls: the
// system font, the real display the desktop is shown on, and writing a
// bitmap to an image file. The platform prints nothing: every call reports a
// failure as one line in *error, and the host decides what the user sees.
#pragma once

#include <string>
#include <string_view>

#include "pm.h"

namespace pm::host {

// The largest screen or image side: the desktop's coordinates are 16-bit.
inline constexpr LONG kMaxScreenSide = 32767;

// Loads the system font. Text calls work without it but draw nothing, so a
// host with a screen should not go on when this fails.
bool StartText(std::string* error);

struct DisplayRequest {
    int monitor = 0;  // 0 is the first
};

// Opens the real display on the monitor asked for, at its native mode, and
// makes it the desktop's screen until CloseDisplay.
bool OpenDisplay(const DisplayRequest& request, std::string* error);
void CloseDisplay();

// The native size of a monitor, without opening a window.
bool QueryDisplaySize(int monitor, LONG* cx, LONG* cy, std::string* error);

// Writes `area` of a bitmap (inclusive-exclusive, origin lower-left) as an
// RGB PNG at path. A file appears complete or not at all, with the mode and
// owner of the one it replaces; a device, FIFO, socket or "-" (standard
// output) gets the bytes as they are made; a folder is refused. Drawing still
// deferred on the bitmap is done first.
bool WriteBitmapPng(HBITMAP hbm, RECTL area, const std::string& path, std::string* error);

// A name or value as a message shows it: in single quotes, with control
// bytes, quotes and backslashes escaped (\n \t \xHH ...), so that one message
// stays one line and says exactly what was given.
std::string Quoted(std::string_view text);

}  // namespace pm::host
