// Current position, lines, boxes, arcs and single pels.
#include "base/last_error.h"
#include "gpi/objects.h"
#include "pmgpi.h"

using namespace pm::gpi;
using pm::SetLastError;

namespace {

// Resolves the handle before looking at the point, so a bad handle is reported by FindPs even when
// the point is null as well. Callers only have to return their own error value, as the last error
// is already set.
std::shared_ptr<Ps> SpaceWithPoint(HPS hps, const POINTL* p) {
    auto ps = FindPs(hps);
    if (ps && !p) {
        SetLastError(PMERR_INVALID_PARAMETERS);
        return nullptr;
    }
    return ps;
}

// Emits a box given in space coordinates by its corners, both included, as
// the legacy calls give boxes.
void EmitBox(const Ps& ps, const Target& t, int64_t xa, int64_t ya, int64_t xb, int64_t yb) {
    // The space's offset is added here, so callers pass plain space coordinates. Nothing is drawn
    // when the space has no surface or MakeBox reports no box.
    Prim p;
    if (t.surface && MakeBox(ClippedBox(t.clip, xa + t.dx, ya + t.dy, xb + t.dx, yb + t.dy),
                             CurrentPel(ps, t.surface->Format()), p))
        Emit(t, p);
}

}  // namespace

BOOL GpiMove(HPS hps, PPOINTL pptlPoint) {
    // A bad handle returns before the pointer is tested, so it takes precedence over a null point,
    // which leaves the position alone.
    if (!WithPs(hps, [&](Ps& ps) {
            if (pptlPoint) ps.position = *pptlPoint;
        }))
        return FALSE;
    if (!pptlPoint) SetLastError(PMERR_INVALID_PARAMETERS);
    return pptlPoint != nullptr;
}

BOOL GpiQueryCurrentPosition(HPS hps, PPOINTL pptlPoint) {
    auto ps = SpaceWithPoint(hps, pptlPoint);
    if (!ps) return FALSE;
    *pptlPoint = ps->position;
    return TRUE;
}

LONG GpiLine(HPS hps, PPOINTL pptlEndPoint) {
    auto ps = SpaceWithPoint(hps, pptlEndPoint);
    if (!ps) return GPI_ERROR;
    const Target t = TargetOf(*ps);
    const POINTL a = ps->position, b = *pptlEndPoint;
    Prim p;
    if (t.surface && MakeLine(t.clip, a.x + t.dx, a.y + t.dy, b.x + t.dx, b.y + t.dy,
                              CurrentPel(*ps, t.surface->Format()), p))
        Emit(t, p);
    // The position moves even when the line was clipped away or there is no surface, so a chain of
    // GpiLine calls continues from the right point.
    ps->position = b;
    return GPI_OK;
}

// The box spans the current position and the corner, both included; the
// current position stays. Rounding below 2 pels gives square corners.
LONG GpiBox(HPS hps, LONG lControl, PPOINTL pptlPoint, LONG lHRound, LONG lVRound) {
    auto ps = SpaceWithPoint(hps, pptlPoint);
    if (!ps) return GPI_ERROR;
    if (lControl != DRO_FILL && lControl != DRO_OUTLINE && lControl != DRO_OUTLINEFILL) {
        SetLastError(PMERR_INV_BOX_CONTROL);
        return GPI_ERROR;
    }
    if (lHRound < 0 || lVRound < 0) {
        SetLastError(PMERR_PARAMETER_OUT_OF_RANGE);
        return GPI_ERROR;
    }
    const Target t = TargetOf(*ps);
    // Sorting the corners makes the result the same whichever corner the current position is, and
    // the outline tests below rely on x0 <= x1 and y0 <= y1.
    const int64_t x0 = std::min(ps->position.x, pptlPoint->x), x1 = std::max(ps->position.x, pptlPoint->x);
    const int64_t y0 = std::min(ps->position.y, pptlPoint->y), y1 = std::max(ps->position.y, pptlPoint->y);
    if (lControl != DRO_OUTLINE) {  // the outline of a filled box lies inside the fill, in the same colour
        EmitBox(*ps, t, x0, y0, x1, y1);
        return GPI_OK;
    }
    // The outline is up to four strips that share no pel. From (0,0) to (4,3), rows 0 and 3 run
    // the full width, and columns 0 and 4 cover only rows 1 and 2. The conditions drop strips that
    // would repeat another when the box is a single row or column, or leave nothing between the
    // two rows.
    EmitBox(*ps, t, x0, y0, x1, y0);
    if (y1 > y0) EmitBox(*ps, t, x0, y1, x1, y1);
    if (y1 - y0 > 1) {
        EmitBox(*ps, t, x0, y0 + 1, x0, y1 - 1);
        if (x1 > x0) EmitBox(*ps, t, x1, y0 + 1, x1, y1 - 1);
    }
    return GPI_OK;
}

// Centre and radii are in half pels, which lets an ellipse be centred between two pels. The
// space's offset is in whole pels and is therefore doubled: x2Centre 7 with an offset of 10 gives
// 27, or 13.5 pels. The radius limit is doubled for the same reason.
LONG GpiHalfPelEllipse(HPS hps, LONG lControl, LONG x2Centre, LONG y2Centre, LONG x2Radius, LONG y2Radius) {
    auto ps = FindPs(hps);
    if (!ps) return GPI_ERROR;
    if (lControl != DRO_FILL && lControl != DRO_OUTLINE && lControl != DRO_OUTLINEFILL) {
        SetLastError(PMERR_INV_ARC_CONTROL);
        return GPI_ERROR;
    }
    if (x2Radius < 0 || y2Radius < 0 || x2Radius > 2 * kMaxRadius || y2Radius > 2 * kMaxRadius) {
        SetLastError(PMERR_PARAMETER_OUT_OF_RANGE);
        return GPI_ERROR;
    }
    const Target t = TargetOf(*ps);
    Prim p;
    if (t.surface && MakeDoubledEllipse(t.clip, int64_t(x2Centre) + 2 * t.dx, int64_t(y2Centre) + 2 * t.dy, x2Radius,
                                        y2Radius, lControl != DRO_OUTLINE, CurrentPel(*ps, t.surface->Format()), p))
        Emit(t, p);
    return GPI_OK;
}

BOOL GpiSetArcParams(HPS hps, PARCPARAMS parcpArcParams) {
    auto ps = FindPs(hps);
    if (!ps) return FALSE;
    if (!parcpArcParams) {
        SetLastError(PMERR_INVALID_PARAMETERS);
        return FALSE;
    }
    // Any values are stored here; GpiFullArc refuses a non-zero lR or lS when it draws.
    ps->arc = *parcpArcParams;
    return TRUE;
}

BOOL GpiQueryArcParams(HPS hps, PARCPARAMS parcpArcParams) {
    auto ps = FindPs(hps);
    if (!ps) return FALSE;
    if (!parcpArcParams) {
        SetLastError(PMERR_INVALID_PARAMETERS);
        return FALSE;
    }
    *parcpArcParams = ps->arc;
    return TRUE;
}

// An ellipse with radii |P| x m and |Q| x m around the current position,
// which stays. Only axis-aligned ellipses are drawn (R = S = 0).
LONG GpiFullArc(HPS hps, LONG lControl, FIXED fxMultiplier) {
    auto ps = FindPs(hps);
    if (!ps) return GPI_ERROR;
    if (lControl != DRO_FILL && lControl != DRO_OUTLINE && lControl != DRO_OUTLINEFILL) {
        SetLastError(PMERR_INV_ARC_CONTROL);
        return GPI_ERROR;
    }
    if (fxMultiplier < 0) {
        SetLastError(PMERR_INV_MULTIPLIER);
        return GPI_ERROR;
    }
    if (ps->arc.lR != 0 || ps->arc.lS != 0) {
        SetLastError(PMERR_INV_ARC_PARAMS);
        return GPI_ERROR;
    }
    // The axis is widened before it is negated, so the lowest LONG has a positive counterpart. The
    // multiplier has 16 fraction bits, and adding 0x8000 rounds halves up: axis 3 times 1.5
    // (0x18000) is 4.5 and gives 5.
    auto radius = [&](LONG axis) {  // |axis| x multiplier, rounded to whole pels
        const int64_t a = axis < 0 ? -int64_t(axis) : int64_t(axis);
        return (a * fxMultiplier + 0x8000) >> 16;
    };
    const int64_t rx = radius(ps->arc.lP), ry = radius(ps->arc.lQ);
    // The limit applies to the product, so a large axis with a modest multiplier also ends in
    // PMERR_INV_MULTIPLIER.
    if (rx > kMaxRadius || ry > kMaxRadius) {
        SetLastError(PMERR_INV_MULTIPLIER);
        return GPI_ERROR;
    }
    const Target t = TargetOf(*ps);
    Prim p;
    if (t.surface && MakeEllipse(t.clip, ps->position.x + t.dx, ps->position.y + t.dy, rx, ry,
                                 lControl != DRO_OUTLINE, CurrentPel(*ps, t.surface->Format()), p))
        Emit(t, p);
    return GPI_OK;
}

LONG GpiSetPel(HPS hps, PPOINTL pptlPoint) {
    auto ps = SpaceWithPoint(hps, pptlPoint);
    if (!ps) return GPI_ERROR;
    const Target t = TargetOf(*ps);
    // Both corners are included, so equal corners make a box of one pel. A point outside the clip
    // still returns GPI_OK, and the current position stays.
    EmitBox(*ps, t, pptlPoint->x, pptlPoint->y, pptlPoint->x, pptlPoint->y);
    return GPI_OK;
}

LONG GpiQueryPel(HPS hps, PPOINTL pptlPoint) {
    auto ps = SpaceWithPoint(hps, pptlPoint);
    if (!ps) return CLR_ERROR;
    const Target t = TargetOf(*ps);
    const int64_t x = pptlPoint->x + t.dx, y = pptlPoint->y + t.dy;
    // The clip's right and top edges are exclusive. A point outside it gives CLR_ERROR without
    // setting a last error here.
    if (!t.surface || x < t.clip.xLeft || x >= t.clip.xRight || y < t.clip.yBottom || y >= t.clip.yTop) return CLR_ERROR;
    const pm::Surface& s = ReadFrom(t);
    // The result is 0xRRGGBB in either colour mode, not a table index.
    return LONG(pm::RgbFromPel(s.Format(), s.PelAt(int32_t(x), int32_t(y))));
}
