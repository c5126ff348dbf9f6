/*
 * Draws full arcs on a small bitmap and judges them by the set of pels left lit, so the tests rest
 * on geometry and not on stored pictures. The tests set arc parameters and a colour, move to the
 * centre, call GpiFullArc and read the result through Lit(). The ring test shifts the pels so that
 * the centre is (0, 0) and checks their shape with the two helpers. The others cover fills, a zero
 * multiplier, refused arguments and centres far off the surface.
 */
#include <cmath>
#include <cstdlib>
#include <queue>

#include "gpi_fixture.h"

using namespace gpi_test;

namespace {

void SetCircleParams(HPS hps) {
    // Equal P and Q with zero R and S give a circle of radius 5, which the multiplier scales:
    // MAKEFIXED(3, 0) draws radius 15.
    ARCPARAMS arc = {5, 5, 0, 0};
    GpiSetArcParams(hps, &arc);
}

int Neighbours(const Pels& ring, LONG x, LONG y) {
    int n = 0;
    for (LONG dy = -1; dy <= 1; ++dy)
        for (LONG dx = -1; dx <= 1; ++dx)
            if ((dx || dy) && ring.count({x + dx, y + dy})) ++n;
    return n;
}

// Floods from the first pel in 8-way steps and compares counts, so a ring in two pieces gives
// false. A pel is queued only when its insertion into seen succeeds, which ends the loop. The ring
// must not be empty.
bool Connected(const Pels& ring) {
    Pels seen;
    std::queue<std::pair<LONG, LONG>> todo;
    todo.push(*ring.begin());
    seen.insert(*ring.begin());
    while (!todo.empty()) {
        auto [x, y] = todo.front();
        todo.pop();
        for (LONG dy = -1; dy <= 1; ++dy)
            for (LONG dx = -1; dx <= 1; ++dx)
                if (ring.count({x + dx, y + dy}) && seen.insert({x + dx, y + dy}).second) todo.push({x + dx, y + dy});
    }
    return seen.size() == ring.size();
}

}  // namespace

// Radius 5n around the current position: closed, 8-way symmetric, one pel
// wide, every pel within a pel of the radius; the position stays.
TEST(FullArc, CircleRingProperties) {
    for (LONG n : {1L, 2L, 3L, 7L, 24L, 48L}) {
        // Leaves a dark margin, so a pel drawn too far out is seen and not clipped away: radius 5
        // spans columns 3 to 13 of 17.
        const LONG r = 5 * n, cx = r + 3, cy = r + 2;
        Canvas c(2 * r + 7, 2 * r + 5);
        SetCircleParams(c.hps);
        GpiSetColor(c.hps, CLR_WHITE);
        c.Move(cx, cy);
        ASSERT_EQ(GpiFullArc(c.hps, DRO_OUTLINE, MAKEFIXED(n, 0)), GPI_OK);
        POINTL pos;
        GpiQueryCurrentPosition(c.hps, &pos);
        EXPECT_EQ(pos.x, cx);
        EXPECT_EQ(pos.y, cy);

        Pels ring;
        for (const auto& [x, y] : c.Lit()) ring.insert({x - cx, y - cy});
        SCOPED_TRACE(testing::Message() << "radius " << r);
        EXPECT_TRUE(ring.count({r, 0}) && ring.count({0, r}) && ring.count({-r, 0}) && ring.count({0, -r}));
        EXPECT_TRUE(Connected(ring));
        for (const auto& [x, y] : ring) {
            EXPECT_LT(std::abs(std::hypot(double(x), double(y)) - r), 1.0) << x << "," << y;
            for (auto m : {std::pair{-x, y}, {x, -y}, {y, x}}) EXPECT_TRUE(ring.count(m)) << x << "," << y;
            EXPECT_GE(Neighbours(ring, x, y), 2) << x << "," << y;  // no loose ends
            // one pel wide: no 2x2 block
            EXPECT_FALSE(ring.count({x + 1, y}) && ring.count({x, y + 1}) && ring.count({x + 1, y + 1}));
        }
        // one pel per row around the sides, as the ring can be no thinner
        EXPECT_GT(double(ring.size()), 2 * M_PI * r * 0.85);
        // Eight octants of about r / sqrt(2) pels make some 5.66 r, or 0.90 of the circumference,
        // between the two limits.
        EXPECT_LT(double(ring.size()), 2 * M_PI * r * 1.0);
    }
}

TEST(FullArc, FilledEllipseAndZeroRadius) {
    Canvas c(30, 20);
    ARCPARAMS arc = {10, 4, 0, 0};
    GpiSetArcParams(c.hps, &arc);
    GpiSetColor(c.hps, CLR_WHITE);
    c.Move(15, 10);
    GpiFullArc(c.hps, DRO_FILL, MAKEFIXED(1, 0));
    const Pels lit = c.Lit();
    EXPECT_TRUE(lit.count({5, 10}) && lit.count({25, 10}) && lit.count({15, 6}) && lit.count({15, 14}));
    EXPECT_FALSE(lit.count({4, 10}) || lit.count({15, 15}) || lit.count({5, 13}));
    // Mirroring about the centre (15, 10) takes x to 2 * 15 - x and y to 2 * 10 - y.
    for (const auto& [x, y] : lit) EXPECT_TRUE(lit.count({30 - x, y}) && lit.count({x, 20 - y})) << x << "," << y;

    c.Clear(CLR_BLACK);
    GpiSetColor(c.hps, CLR_WHITE);
    c.Move(15, 10);
    GpiFullArc(c.hps, DRO_OUTLINE, 0);
    EXPECT_EQ(c.Lit(), RectPels(15, 10, 15, 10));
}

TEST(FullArc, ErrorsAndHugeRadii) {
    Canvas c(32, 32);
    SetCircleParams(c.hps);
    pm::TakeLastError();
    EXPECT_EQ(GpiFullArc(c.hps, DRO_OUTLINE, -65536), GPI_ERROR);
    EXPECT_EQ(ERRORIDERROR(pm::TakeLastError()), PMERR_INV_MULTIPLIER);
    EXPECT_EQ(GpiFullArc(c.hps, 9, 65536), GPI_ERROR);
    EXPECT_EQ(ERRORIDERROR(pm::TakeLastError()), PMERR_INV_ARC_CONTROL);
    // The parameters themselves are accepted and read back unchanged; it is their product with the
    // multiplier that is too large to draw.
    ARCPARAMS big = {INT32_MAX, INT32_MAX, 0, 0};
    GpiSetArcParams(c.hps, &big);
    EXPECT_EQ(GpiFullArc(c.hps, DRO_OUTLINE, MAKEFIXED(32767, 0)), GPI_ERROR);
    ARCPARAMS back;
    GpiQueryArcParams(c.hps, &back);
    EXPECT_EQ(back.lP, INT32_MAX);

    // a ring of radius 5 x 32767 that passes through the surface: only the
    // visible rows are worked, and the arc through it is drawn
    SetCircleParams(c.hps);
    GpiSetColor(c.hps, CLR_WHITE);
    // Puts the rightmost point of the ring at (16, 16). With radius 163835 the arc bends far less
    // than a pel over 32 rows, hence the near-vertical line expected below.
    c.Move(16 - 5 * 32767, 16);
    ASSERT_EQ(GpiFullArc(c.hps, DRO_OUTLINE, MAKEFIXED(32767, 0)), GPI_OK);
    const Pels lit = c.Lit();
    EXPECT_TRUE(lit.count({16, 16}));
    for (const auto& [x, y] : lit) EXPECT_LE(std::abs(x - 16), 1);
    // Centre plus or minus radius leaves the 32-bit range here, and the call must still succeed.
    c.Move(INT32_MIN, INT32_MAX);
    EXPECT_EQ(GpiFullArc(c.hps, DRO_FILL, MAKEFIXED(32767, 0)), GPI_OK);
}
