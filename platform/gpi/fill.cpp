#include "gpi/fill.h"

#include <cstring>

namespace pm::gpi {

void Fill32(uint32_t* p, size_t n, uint32_t v) {
    // 64-bit stores; the wide paths come with the speed work
    if (n && (reinterpret_cast<uintptr_t>(p) & 4)) {
        *p++ = v;
        --n;
    }
    const uint64_t w = (uint64_t(v) << 32) | v;
    for (size_t i = 0; i < n / 2; ++i) std::memcpy(p + 2 * i, &w, 8);
    if (n & 1) p[n - 1] = v;
}

void Fill16(uint16_t* p, size_t n, uint16_t v) {
    for (size_t i = 0; i < n; ++i) p[i] = v;
}

}  // namespace pm::gpi
