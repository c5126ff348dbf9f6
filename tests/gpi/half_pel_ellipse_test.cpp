// GpiHalfPelEllipse: the ellipse of a centre and radii in half pels, each
// pel against the rule in doubled coordinates worked out here, on and
// between pels, clipped, tabled in a deferred redraw and drawn at once.
#include "gpi/objects.h"
#include "gpi_fixture.h"

using namespace gpi_test;

namespace {

// Inside: (2x - X0)^2 / A^2 + (2y - Y0)^2 / B^2 <= 1 with the semi-axes grown
// by half a pel, A = rx2 + 1.
struct Oval {
    LONG x2, y2, rx2, ry2;
    bool Inside(LONG x, LONG y) const {
        const __int128 X = 2 * __int128(x) - x2, Y = 2 * __int128(y) - y2, A = rx2 + 1, B = ry2 + 1;
        return X * X * B * B + Y * Y * A * A <= A * A * B * B;
    }
    bool OnRing(LONG x, LONG y) const {
        return Inside(x, y) && (!Inside(x - 1, y) || !Inside(x + 1, y) || !Inside(x, y - 1) || !Inside(x, y + 1));
    }
};

Pels Expected(const Oval& o, LONG cx, LONG cy, bool ring) {
    Pels p;
    for (LONG y = 0; y < cy; ++y)
        for (LONG x = 0; x < cx; ++x)
            if (ring ? o.OnRing(x, y) : o.Inside(x, y)) p.insert({x, y});
    return p;
}

// Circles and ellipses centred on pels, between two columns, two rows or
// four pels; some cut off by the bitmap's edges.
TEST(HalfPelEllipse, EveryPelAsTheRuleSays) {
    const Oval ovals[] = {
        {40, 30, 20, 20},    {41, 30, 21, 21},  {40, 31, 19, 19},  {41, 31, 41, 41},  {41, 31, 60, 20},
        {40, 29, 9, 29},     {1, 1, 30, 30},    {79, 59, 40, 40},  {3, 59, 70, 10},   {41, 31, 0, 0},
        {40, 30, 1, 1},      {41, 30, 2, 7},
    };
    for (bool deferred : {true, false}) {
        pm::gpi::SetDeferred(deferred);
        for (const Oval& o : ovals)
            for (LONG control : {DRO_OUTLINE, DRO_FILL}) {
                SCOPED_TRACE(testing::Message() << "centre " << o.x2 << "/2, " << o.y2 << "/2, radii " << o.rx2 << "/2, "
                                                << o.ry2 << "/2, control " << control << (deferred ? "" : ", at once"));
                Canvas c(80, 60);
                GpiSetColor(c.hps, CLR_WHITE);
                c.Move(7, 8);
                ASSERT_EQ(GpiHalfPelEllipse(c.hps, control, o.x2, o.y2, o.rx2, o.ry2), GPI_OK);
                POINTL at;
                GpiQueryCurrentPosition(c.hps, &at);
                EXPECT_EQ(at.x, 7);
                EXPECT_EQ(at.y, 8);
                EXPECT_EQ(c.Lit(), Expected(o, 80, 60, control == DRO_OUTLINE));
            }
    }
    pm::gpi::SetDeferred(true);
}

// A circle around a pel is GpiFullArc's, pel for pel.
TEST(HalfPelEllipse, OnAPelAsFullArc) {
    for (LONG r : {1L, 5L, 17L, 29L}) {
        Canvas a(64, 64), b(64, 64);
        GpiSetColor(a.hps, CLR_WHITE);
        GpiSetColor(b.hps, CLR_WHITE);
        ARCPARAMS unit = {1, 1, 0, 0};
        GpiSetArcParams(a.hps, &unit);
        a.Move(31, 32);
        GpiFullArc(a.hps, DRO_OUTLINE, MAKEFIXED(r, 0));
        GpiHalfPelEllipse(b.hps, DRO_OUTLINE, 62, 64, 2 * r, 2 * r);
        EXPECT_EQ(a.Lit(), b.Lit()) << "radius " << r;
    }
}

TEST(HalfPelEllipse, Errors) {
    Canvas c(8, 8);
    pm::TakeLastError();
    EXPECT_EQ(GpiHalfPelEllipse(c.hps, 9, 4, 4, 2, 2), GPI_ERROR);
    EXPECT_EQ(ERRORIDERROR(pm::TakeLastError()), PMERR_INV_ARC_CONTROL);
    EXPECT_EQ(GpiHalfPelEllipse(c.hps, DRO_OUTLINE, 4, 4, -1, 2), GPI_ERROR);
    EXPECT_EQ(ERRORIDERROR(pm::TakeLastError()), PMERR_PARAMETER_OUT_OF_RANGE);
    EXPECT_EQ(GpiHalfPelEllipse(NULLHANDLE, DRO_OUTLINE, 4, 4, 2, 2), GPI_ERROR);
    // far away and huge: only what lies on the bitmap is worked
    GpiSetColor(c.hps, CLR_WHITE);
    EXPECT_EQ(GpiHalfPelEllipse(c.hps, DRO_FILL, INT32_MIN, INT32_MAX, INT32_MAX, INT32_MAX), GPI_OK);
}

}  // namespace
