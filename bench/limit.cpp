/*
 * Cuts a whole-buffer memset or memcpy into bands of rows, which ForEachBand hands to the lambdas.
 */
#include "limit.h"

#include <cstring>

#include "gpi/pool.h"

namespace kaldovir::bench {
namespace {

// Starts the pool's threads while the benchmarks are registered.
[[maybe_unused]] const bool kPoolStarted = (pm::gpi::RunShared([] {}), true);

}  // namespace

void SharedFill(uint8_t* to, size_t stride, int rows, int value) {
    pm::gpi::ForEachBand(0, rows, size_t(rows) * stride, [&](int32_t y0, int32_t y1) {
        // y1 is exclusive: y0 = 2, y1 = 5 at stride 100 sets 300 bytes from offset 200.
        std::memset(to + size_t(y0) * stride, value, size_t(y1 - y0) * stride);
    });
}

// Both buffers must share this stride and, as memcpy requires, not overlap.
void SharedCopy(uint8_t* to, const uint8_t* from, size_t stride, int rows) {
    pm::gpi::ForEachBand(0, rows, size_t(rows) * stride, [&](int32_t y0, int32_t y1) {
        std::memcpy(to + size_t(y0) * stride, from + size_t(y0) * stride, size_t(y1 - y0) * stride);
    });
}

}  // namespace kaldovir::bench
