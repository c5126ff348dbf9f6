/*
 * Writes a run of equal pels, by string store for long runs on x86-64 and by an ordinary fill
 * otherwise.
 */
#include "gpi/pel_fill.h"

#include <algorithm>

namespace pm::gpi {
namespace {

// Below this the string store's start-up costs more than it saves.
constexpr size_t kStringStoreBytes = 512;

}  // namespace

void FillPels(uint8_t* to, PixelFormat f, size_t count, uint32_t pel) {
    const bool wide = f == PixelFormat::Xrgb8888;
#if defined(__x86_64__)
    // The threshold is in bytes: 128 pels of four bytes, 256 of two.
    if (count * size_t(BytesPerPel(f)) >= kStringStoreBytes) {
        // The count is in pels, not bytes, as stosl and stosw step by whole elements.
        if (wide)
            asm volatile("rep stosl" : "+D"(to), "+c"(count) : "a"(pel) : "memory");
        else
            asm volatile("rep stosw" : "+D"(to), "+c"(count) : "a"(uint16_t(pel)) : "memory");
        return;
    }
#endif
    // A zero count ends here and writes nothing.
    if (wide)
        std::fill_n(reinterpret_cast<uint32_t*>(to), count, pel);
    else
        std::fill_n(reinterpret_cast<uint16_t*>(to), count, uint16_t(pel));
}

}  // namespace pm::gpi
