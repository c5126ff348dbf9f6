// The scale an X11 desktop draws its own windows at, as it tells it to
// programs: GDK_SCALE where the user set one, else the Xft.dpi resource
// (96 dots per inch being scale 1).
#pragma once

namespace pm::display {

// From the resource manager's string (the root window's RESOURCE_MANAGER,
// lines "name:\tvalue") and GDK_SCALE's value, either null: a whole number
// from 1, a fraction rounded down.
int DesktopScale(const char* resources, const char* gdkScale);

}  // namespace pm::display
