// Filling and copying runs of pels at memory speed. The build targets
// baseline x86-64, so the wide paths are chosen at run time.
#pragma once

#include <cstddef>
#include <cstdint>

namespace pm::gpi {

void Fill32(uint32_t* p, size_t n, uint32_t v);
void Fill16(uint16_t* p, size_t n, uint16_t v);

}  // namespace pm::gpi
