#include <algorithm>
#include <cmath>
#include <cstdint>

#include "core/prgdata.h"
#include "render/drawing.h"

// Columns from xLeft to xRight (included), empty when xLeft > xRight.
typedef struct _SPAN {
    LONG xLeft, xRight;
} SPAN;

// The pels of row y inside the circle. X = 2x - x2Centre has the parity of
// x2Centre, so the widest X is the largest of that parity whose square fits.
static SPAN InsideSpan(LONG y, LONG x2Centre, LONG y2Centre, LONG d2Radius) {
    const int64_t Y = 2 * int64_t(y) - y2Centre, D = d2Radius;
    const int64_t limit = D * D + 2 * D - Y * Y;
    if (limit < 0) return {1, 0};
    int64_t m = int64_t(std::sqrt(double(limit)));
    while (m * m > limit) --m;
    while ((m + 1) * (m + 1) <= limit) ++m;
    if ((m - x2Centre) % 2 != 0) --m;
    if (m < 0) return {1, 0};
    return {LONG((x2Centre - m) / 2), LONG((x2Centre + m) / 2)};
}

static VOID FillRun(HPS hps, LONG x0, LONG x1, LONG y) {
    x0 = std::max<LONG>(x0, 0);
    x1 = std::min<LONG>(x1, pPrgData->cxScreen - 1);
    if (x0 <= x1) FillArea(hps, x0, y, x1, y);
}

// In each row the pels with all four neighbours inside lie between the
// row's ends and within both neighbouring rows; the rest of the row is on
// the circle: one run, or one on either side.
VOID DrawRing(HPS hps, LONG x2Centre, LONG y2Centre, LONG d2Radius) {
    LONG yLow = std::max<LONG>(0, (y2Centre - d2Radius - 1) / 2);
    LONG yHigh = std::min<LONG>(pPrgData->cyScreen - 1, (y2Centre + d2Radius + 1) / 2 + 1);
    for (LONG y = yLow; y <= yHigh; ++y) {
        SPAN row = InsideSpan(y, x2Centre, y2Centre, d2Radius);
        if (row.xLeft > row.xRight) continue;
        SPAN above = InsideSpan(y + 1, x2Centre, y2Centre, d2Radius);
        SPAN below = InsideSpan(y - 1, x2Centre, y2Centre, d2Radius);
        LONG xInner0 = std::max({row.xLeft + 1, above.xLeft, below.xLeft});
        LONG xInner1 = std::min({row.xRight - 1, above.xRight, below.xRight});
        if (xInner0 > xInner1) {
            FillRun(hps, row.xLeft, row.xRight, y);
        } else {
            FillRun(hps, row.xLeft, xInner0 - 1, y);
            FillRun(hps, xInner1 + 1, row.xRight, y);
        }
    }
}
