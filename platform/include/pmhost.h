// What a Linux host program needs beyond the desktop system's calls: the
// system font, the real display the desktop is shown on, and writing a
// bitmap to an image file. The platform prints nothing: every call reports a
// failure as one line in *error, and the host decides what the user sees.
#pragma once

#include <functional>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "pm.h"

namespace pm::host {

// The largest screen or image side: the desktop's coordinates are 16-bit.
inline constexpr LONG kMaxScreenSide = 32767;

// Where the platform's warnings go: one line each, for what the user should
// know although the call worked (a damaged profile used as far as it could
// be read ...). Without a sink they are dropped; null removes it.
void SetWarningSink(std::function<void(std::string_view line)> sink);

// Loads the system font. Text calls work without it but draw nothing, so a
// host with a screen should not go on when this fails.
bool StartText(std::string* error);

// What reading the screen back found: how many of its pels are not the ones
// presented, and the box around them (screen coordinates, origin lower-left,
// inclusive-exclusive), or why it could not be read.
struct ReadBack {
    LONG width = 0, height = 0;  // the pels compared
    LONG differing = 0;
    RECTL box{0, 0, 0, 0};
    std::string problem;
};

struct DisplayRequest {
    int monitor = 0;  // 0 is the first
    // The name of the program's desktop entry, which desktops match the
    // window to (its class on X11).
    std::string appId;
    // When set, the screen is read back after each frame and compared with
    // it (X11 without a compositor), and this hears what was found.
    std::function<void(const ReadBack&)> readBack;
};

// Why a display call failed, one line; none: there is no display at all;
// noSuchMonitor: the monitor asked for is not there, others are.
struct DisplayError {
    std::string message;
    bool none = false;
    bool noSuchMonitor = false;
};

// Opens the real display on the monitor asked for, at its native mode, and
// makes it the desktop's screen until CloseDisplay. Natively on Wayland
// where a session is there; SDL_VIDEODRIVER (a list, any case) chooses as
// SDL reads it. After the window is up it is checked to cover exactly that
// monitor's pixels: on another monitor it fails; where it works but not
// one pel per pixel (a scaled output, part of the monitor), *warnings gets
// one line each.
bool OpenDisplay(const DisplayRequest& request, DisplayError* error, std::vector<std::string>* warnings);
void CloseDisplay();
// Why the open display went away while the program ran (the connection
// broke); empty while it works.
std::string DisplayLost();

struct Monitor {
    std::string name;
    LONG x = 0, y = 0;            // position on the desktop, in the desktop's units
    LONG width = 0, height = 0;   // native mode in physical pixels
    std::string scale;            // how the desktop scales it ("1", "2", "1.5"; RandR on X11: "2x2")
    std::string via;              // the host it was read from ("wayland", "x11" ...)
    std::string transform;        // how the desktop turns or mirrors it ("90", "flipped-270" ...); empty: not at all
};
// How the open display shows the screen: the whole-number scale its desktop
// draws its own windows at (dialogs and menus are drawn that much larger),
// and the refresh rate in mHz, 0 where the host does not say. False while no
// display is open.
struct ScreenInfo {
    int scale = 1;
    int refreshMilliHz = 0;
};
bool QueryScreen(ScreenInfo* info);

// The monitors, in --display order, without opening a window.
bool ListDisplays(std::vector<Monitor>* monitors, DisplayError* error);

// The native size of a monitor, without opening a window.
bool QueryDisplaySize(int monitor, LONG* cx, LONG* cy, DisplayError* error);

// Writes `area` of a bitmap (inclusive-exclusive, origin lower-left) as an
// RGB PNG at path. A file appears complete or not at all, with the mode and
// owner of the one it replaces; a device, FIFO, socket or "-" (standard
// output) gets the bytes as they are made; a folder is refused. Drawing still
// deferred on the bitmap is done first.
bool WriteBitmapPng(HBITMAP hbm, RECTL area, const std::string& path, std::string* error);

// The most bytes one bitmap, the canvas too, may take: 2 GiB, or half the
// host's memory where that is less. GpiCreateBitmap refuses more.
uint64_t MaxBitmapBytes();

// Where a program keeps its settings file `file`: in the current folder when
// a file of that name is there (an earlier version kept it there), else in
// the user's configuration folder, $XDG_CONFIG_HOME/folder/file, with
// $HOME/.config for $XDG_CONFIG_HOME where that is unset or not an absolute
// path. An empty path when there is no home folder either. Nothing is made.
struct SettingsPlace {
    std::string path;   // absolute
    std::string usual;  // the configuration folder's, which path is unless inCurrentFolder
    bool inCurrentFolder = false;
};
SettingsPlace FindSettingsFile(std::string_view folder, std::string_view file);
// Makes the folders on the way to a settings file that are missing,
// owner-only (0700) as the XDG rules ask; a folder already there keeps its
// mode. False with one line in *error when one cannot be made.
bool MakeSettingsFolder(const std::string& path, std::string* error);

// Whether the user reads what the program writes: standard input or
// standard error is a terminal. Started from the desktop neither is, and a
// message the user must hear needs a box as well.
bool OnTerminal();

// A name or value as a message shows it: in single quotes, with control
// bytes, quotes and backslashes escaped (\n \t \xHH ...), so that one message
// stays one line and says exactly what was given.
std::string Quoted(std::string_view text);

}  // namespace pm::host
