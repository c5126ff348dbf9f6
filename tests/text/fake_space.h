// A stand-in for the graphics part under the text tests: one presentation
// space in RGB colours over a small pel array, so what WinDrawText asks the
// graphics part to do can be seen pel by pel.
#pragma once

#include <cstdint>
#include <vector>

#include "pm.h"

constexpr HPS kFakeSpace = 0x22010001;

struct FakeSpace {
    LONG width = 0, height = 0;
    std::vector<uint32_t> pels;  // 0xRRGGBB, row 0 at the bottom
    LONG colour = 0;
    POINTL position{};
    int blends = 0;  // BlendMask calls

    uint32_t At(LONG x, LONG y) const { return pels[size_t(y) * width + x]; }
};

FakeSpace& Space();
void ResetSpace(LONG width, LONG height, uint32_t fill);
