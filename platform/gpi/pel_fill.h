// Long runs of one pel. Plain stores read each cache line from memory before
// overwriting it; the processor's string store (x86 "rep stos") writes whole
// lines without reading them, as memset does, which halves the traffic of a
// fill larger than the caches.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/surface.h"

namespace pm::gpi {

// Writes `count` pels of value `pel` (in format f) from `to` on.
void FillPels(uint8_t* to, PixelFormat f, size_t count, uint32_t pel);

}  // namespace pm::gpi
