// Dialog units to pels: a horizontal unit is a quarter of the font's average
// character width, a vertical unit an eighth of its height. Edges are
// converted, not sizes, so controls that meet in units meet in pels.
#pragma once

#include "pm.h"

namespace pm::win {

struct DialogUnits {
    LONG charWidth;
    LONG charHeight;

    LONG X(LONG units) const { return Scale(units, charWidth, 4); }
    LONG Y(LONG units) const { return Scale(units, charHeight, 8); }
    // (x, y, cx, cy) in units to a rectangle in pels.
    RECTL Rect(LONG x, LONG y, LONG cx, LONG cy) const { return RECTL{X(x), Y(y), X(x + cx), Y(y + cy)}; }

private:
    static LONG Scale(LONG units, LONG size, LONG parts) {
        int64_t v = int64_t(units) * size;  // rounded down, negative values too
        return LONG(v >= 0 ? v / parts : -((-v + parts - 1) / parts));
    }
};

// The units of the system font.
DialogUnits SystemDialogUnits();

}  // namespace pm::win
