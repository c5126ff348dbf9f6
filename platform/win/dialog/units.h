// Dialog units to pels: a horizontal unit is a quarter of the font's average
// character width, a vertical unit an eighth of its height. Position and
// size convert separately, so controls of one size in units are of one size
// in pels (two copies of a bitmap look the same), at the price of a pel of
// play where controls meet.
#pragma once

#include "pm.h"

namespace pm::win {

struct DialogUnits {
    LONG charWidth;
    LONG charHeight;

    LONG X(LONG units) const { return Scale(units, charWidth, 4); }
    LONG Y(LONG units) const { return Scale(units, charHeight, 8); }
    // (x, y, cx, cy) in units to a rectangle in pels.
    RECTL Rect(LONG x, LONG y, LONG cx, LONG cy) const { return RECTL{X(x), Y(y), X(x) + X(cx), Y(y) + Y(cy)}; }

private:
    static LONG Scale(LONG units, LONG size, LONG parts) {
        int64_t v = int64_t(units) * size;  // rounded down, negative values too
        return LONG(v >= 0 ? v / parts : -((-v + parts - 1) / parts));
    }
};

// The units of the system font.
DialogUnits SystemDialogUnits();

}  // namespace pm::win
