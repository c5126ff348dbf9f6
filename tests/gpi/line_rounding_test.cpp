// Which pels a sloped line takes: walked from its end with the smaller
// major-axis coordinate, one pel per step along the major axis, the minor
// offset t * minor / major rounded to the nearest pel, halves away from
// that end.
#include <cstdlib>

#include "gpi_fixture.h"

using namespace gpi_test;

namespace {

Pels Walked(POINTL a, POINTL b) {
    const bool xMajor = std::abs(b.x - a.x) >= std::abs(b.y - a.y);
    if (xMajor ? a.x > b.x : a.y > b.y) std::swap(a, b);
    const LONG major = xMajor ? b.x - a.x : b.y - a.y, minor = xMajor ? b.y - a.y : b.x - a.x;
    const LONG sign = minor < 0 ? -1 : 1, span = std::abs(minor);
    Pels pels;
    for (LONG t = 0; t <= major; ++t) {
        const LONG offset = sign * ((2 * t * span + major) / (2 * major));
        pels.insert(xMajor ? std::pair{a.x + t, a.y + offset} : std::pair{a.x + offset, a.y + t});
    }
    return pels;
}

TEST(LineRounding, NearestPelHalvesAwayFromTheLowerEnd) {
    const POINTL from = {10, 10};
    // halves (4 by 1, 1 by 4), thirds (3 by 2) and a long shallow run, in every octant
    const POINTL ends[] = {{14, 11}, {14, 9}, {6, 11}, {6, 9}, {11, 14}, {9, 14}, {11, 6}, {9, 6},
                           {13, 12}, {7, 8},  {12, 13}, {8, 7}, {20, 13}, {0, 7},  {13, 20}, {7, 0}};
    for (const POINTL& e : ends) {
        SCOPED_TRACE(testing::Message() << "to " << e.x << "," << e.y);
        Canvas c(21, 21);
        GpiSetColor(c.hps, CLR_WHITE);
        c.Move(from.x, from.y);
        c.Line(e.x, e.y);
        EXPECT_EQ(c.Lit(), Walked(from, e));
    }
}

}  // namespace
