// Colour values of a presentation space: indices into its logical colour
// table, or 0xRRGGBB once the space is in RGB mode.
#pragma once

#include <array>
#include <cstdint>

#include "pm.h"

namespace pm::gpi {

struct Ps;

const std::array<uint32_t, 16>& DefaultColorTable();
// Whether the space can draw in the colour value.
bool ValidColor(const Ps& ps, LONG color);
// The colour value as 0xRRGGBB; black for a value that is not valid.
uint32_t RgbOf(const Ps& ps, LONG color);

}  // namespace pm::gpi
