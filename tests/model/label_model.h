// The labels of the images, from the system font itself: their scale for a
// screen, their size, and which of their pels the text inks.
#pragma once

#include <string>
#include <utility>

#include "pm.h"

namespace model {

// Each font pel drawn k x k: k the whole number nearest a sixtieth of the
// screen's height over the font's line height, at least 1.
LONG LabelScale(LONG cyScreen);
LONG LabelWidth(const std::string& text, LONG k);
LONG LabelHeight(LONG k);
// Pel (x, y) of the label, from its lower-left corner, is ink.
bool LabelInk(const std::string& text, LONG k, LONG x, LONG y);

// A label on a clear patch 2k pels wider on every side, as the images write
// notices: the patch cx by cy pels with its lower-left corner at (x, y).
struct Notice {
    std::string text;
    LONG k = 1, cx = 0, cy = 0, x = 0, y = 0;
    Notice() = default;
    Notice(std::string t, LONG scale)
        : text(std::move(t)), k(scale), cx(LabelWidth(text, k) + 4 * k), cy(LabelHeight(k) + 4 * k) {}
    bool Covers(LONG px, LONG py) const { return px >= x && px < x + cx && py >= y && py < y + cy; }
    bool Ink(LONG px, LONG py) const { return LabelInk(text, k, px - x - 2 * k, py - y - 2 * k); }
};

// The notice a rule draws on a screen cx by cy for a value (a speed, a
// count), made by make() only when one of them changed since the rule last
// asked: a model is asked for every pel of one screen in turn, and a
// notice's width is slow to measure.
template <class Make>
const Notice& NoticeFor(LONG cx, LONG cy, LONG value, Make make) {
    thread_local LONG madeCx = -1, madeCy = -1, madeValue = -1;
    thread_local Notice notice;
    if (madeCx != cx || madeCy != cy || madeValue != value) {
        madeCx = cx;
        madeCy = cy;
        madeValue = value;
        notice = make();
    }
    return notice;
}

}  // namespace model
