// The machine's limit for writing a bitmap: the same bytes set or copied by
// the C library, shared out by the GPI's own pool in the same bands and with
// as many threads as the GPI uses for a bitmap of that size (none below the
// size from which it shares out). The pool's threads are started before
// the first turn, so no turn pays for starting them.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kaldovir::bench {

// rows x stride bytes from `to` on.
void SharedFill(uint8_t* to, size_t stride, int rows, int value);
void SharedCopy(uint8_t* to, const uint8_t* from, size_t stride, int rows);

}  // namespace kaldovir::bench
