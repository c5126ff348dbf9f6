/*
 * Turns the colour values of a space into 0xRRGGBB and manages the mode and table through which
 * they are read. Special values are resolved first, before the mode or table is consulted, and
 * ValidColor and RgbOf share that order. GpiSetColor stores a value only if ValidColor accepts it,
 * and GpiCreateLogColorTable tests the stored one again after each change, so the space's colour
 * stays valid under its current mode.
 */
#include "gpi/color.h"

#include "base/last_error.h"
#include "gpi/objects.h"
#include "pmgpi.h"

namespace pm::gpi {
namespace {

constexpr uint32_t kWhite = 0xFFFFFF, kBlack = 0x000000;

// The negative values mean the same in both modes.
bool Special(LONG color, uint32_t& rgb) {
    switch (color) {
    case CLR_WHITE:
    case CLR_TRUE: rgb = kWhite; return true;
    case CLR_BLACK:
    case CLR_FALSE:
    case CLR_DEFAULT: rgb = kBlack; return true;
    default: return false;
    }
}

}  // namespace

const std::array<uint32_t, 16>& DefaultColorTable() {
    static const std::array<uint32_t, 16> table = {
        kWhite,    // CLR_BACKGROUND
        0x0000FF,  // CLR_BLUE
        0xFF0000,  // CLR_RED
        0xFF00FF,  // CLR_PINK
        0x00FF00,  // CLR_GREEN
        0x00FFFF,  // CLR_CYAN
        0xFFFF00,  // CLR_YELLOW
        kBlack,    // CLR_NEUTRAL
        0x808080,  // CLR_DARKGRAY
        0x000080,  // CLR_DARKBLUE
        0x800000,  // CLR_DARKRED
        0x800080,  // CLR_DARKPINK
        0x008000,  // CLR_DARKGREEN
        0x008080,  // CLR_DARKCYAN
        0x808000,  // CLR_BROWN
        0xCCCCCC,  // CLR_PALEGRAY
    };
    return table;
}

bool ValidColor(const Ps& ps, LONG color) {
    uint32_t rgb;
    if (Special(color, rgb)) return true;
    if (ps.rgbMode) return color >= 0 && color <= 0xFFFFFF;
    return color >= 0 && color < LONG(ps.table.size());
}

uint32_t RgbOf(const Ps& ps, LONG color) {
    uint32_t rgb = kBlack;
    // Special writes rgb only when it returns true, so an invalid value leaves the initial black
    // in place.
    if (Special(color, rgb) || !ValidColor(ps, color)) return rgb;
    return ps.rgbMode ? uint32_t(color) : ps.table[size_t(color)];
}

}  // namespace pm::gpi

using pm::SetLastError;
using pm::gpi::FindPs;
using pm::gpi::Ps;

BOOL GpiSetColor(HPS hps, LONG lColor) {
    bool valid = false;
    if (!pm::gpi::WithPs(hps, [&](Ps& ps) {
            // A rejected colour leaves the space's current one as it was.
            if ((valid = pm::gpi::ValidColor(ps, lColor))) ps.color = lColor;
        }))
        return FALSE;
    if (!valid) SetLastError(PMERR_INV_COLOR_ATTR);
    return valid;
}

LONG GpiQueryColor(HPS hps) {
    auto ps = FindPs(hps);
    return ps ? ps->color : CLR_ERROR;
}

// LCOLF_RGB switches to 0xRRGGBB values; LCOLF_CONSECRGB loads table entries
// from lStart on, LCOLF_INDRGB (index, rgb) pairs; LCOL_RESET or
// LCOLF_DEFAULT with no entries goes back to the default table.
BOOL GpiCreateLogColorTable(HPS hps, ULONG flOptions, LONG lFormat, LONG lStart, LONG lCount, PLONG alTable) {
    auto ps = FindPs(hps);
    if (!ps) return FALSE;
    if ((flOptions & ~ULONG(LCOL_RESET | LCOL_REALIZABLE | LCOL_PURECOLOR)) != 0) {
        SetLastError(PMERR_INVALID_FLAG);
        return FALSE;
    }
    if (lCount < 0 || (lCount > 0 && !alTable)) {
        SetLastError(PMERR_INV_LENGTH_OR_COUNT);
        return FALSE;
    }
    // Edits go to a copy that reaches the space only after all entries have passed, so a bad index
    // halfway through a list leaves mode and table unchanged.
    auto table = (flOptions & LCOL_RESET) ? pm::gpi::DefaultColorTable() : ps->table;
    switch (lFormat) {
    case LCOLF_RGB:
        ps->rgbMode = true;
        ps->table = table;
        break;
    case LCOLF_DEFAULT:
        ps->rgbMode = false;
        ps->table = pm::gpi::DefaultColorTable();
        break;
    case LCOLF_CONSECRGB:
        // The sum is taken in 64 bits so that a large lStart cannot wrap. With 16 entries, start
        // 10 and count 6 fill 10 to 15, while count 7 is refused.
        if (lStart < 0 || int64_t(lStart) + lCount > int64_t(table.size())) {
            SetLastError(PMERR_INV_LENGTH_OR_COUNT);
            return FALSE;
        }
        for (LONG i = 0; i < lCount; ++i) table[size_t(lStart + i)] = ULONG(alTable[i]) & 0xFFFFFF;
        ps->rgbMode = false;
        ps->table = table;
        break;
    case LCOLF_INDRGB:
        if (lCount % 2 != 0) {
            SetLastError(PMERR_INV_LENGTH_OR_COUNT);
            return FALSE;
        }
        for (LONG i = 0; i < lCount; i += 2) {
            if (alTable[i] < 0 || alTable[i] >= LONG(table.size())) {
                SetLastError(PMERR_INV_COLOR_ATTR);
                return FALSE;
            }
            table[size_t(alTable[i])] = ULONG(alTable[i + 1]) & 0xFFFFFF;
        }
        ps->rgbMode = false;
        ps->table = table;
        break;
    default: SetLastError(PMERR_PARAMETER_OUT_OF_RANGE); return FALSE;
    }
    // A colour set in RGB mode, such as 0x123456, lies beyond the table once the space is back to
    // indices and falls back to the default. A small one such as 5 is kept and now selects entry
    // 5.
    if (!pm::gpi::ValidColor(*ps, ps->color)) ps->color = CLR_DEFAULT;
    return TRUE;
}
