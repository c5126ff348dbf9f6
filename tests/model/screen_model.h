// What the whole screen must show, from the geometry alone: the desktop, the
// main window with the test image and its one-pel border, and the dialogs at
// the places their templates give. The dialogs' insides are left open here;
// tests read their texts and values through the window system instead.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/surface.h"
#include "model/test_image.h"

namespace model {

// The platform's own colours.
inline constexpr uint32_t kDesktop = 0x008080;
inline constexpr uint32_t kBorder = 0x000000;
inline constexpr uint32_t kDialogFace = 0xCCCCCC;

class Screen {
public:
    // The bare desktop.
    Screen(LONG width, LONG height);

    // The main window with its client's lower-left corner at screen (x, y):
    // the client is the image's cx by cy pels and shows canvas pel (sx - x,
    // sy - y); a one-pel border runs round its sides and bottom; what lies
    // above it (title bar, menu, top border) is left open.
    Screen& MainWindow(const Image& image, LONG x, LONG y);
    // A dialog over whatever lies beneath: open inside, but the face colour
    // at spot (a pel inside it, away from its controls).
    Screen& Dialog(const RECTL& rect, POINTL spot);

    LONG Width() const { return width_; }
    LONG Height() const { return height_; }
    bool Known(LONG x, LONG y) const { return known_[Index(x, y)]; }
    uint32_t Rgb(LONG x, LONG y) const { return rgb_[Index(x, y)]; }

private:
    size_t Index(LONG x, LONG y) const { return size_t(y) * size_t(width_) + size_t(x); }
    void Set(LONG x, LONG y, uint32_t rgb);
    void Open(LONG x, LONG y);

    LONG width_, height_;
    std::vector<uint32_t> rgb_;
    std::vector<bool> known_;
};

// Where the dialogs open (screen pels, inclusive-exclusive) and a pel of
// their bare face, from their templates in dialog units and the system
// font's metrics, on an output of that scale.
struct DialogPlace {
    RECTL rect;
    POINTL spot;
};
DialogPlace SettingsDialog(LONG scale = 1);
DialogPlace AboutDialog(LONG scale = 1);
DialogPlace HelpDialog(LONG scale = 1);

// Compares a screen with the expectation where it is known; at 16 bits per
// pel only the bits RGB565 keeps count. Empty when equal, else the count of
// differing pels and the first few.
std::string Differences(const Screen& want, const pm::Surface& got);
// The same for raw 8-bit RGB, top row first (as screenshots of X are read).
std::string Differences(const Screen& want, const std::vector<uint8_t>& rgbTopDown, int depth);

}  // namespace model
