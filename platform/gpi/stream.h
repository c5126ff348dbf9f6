// Writing rows that will not be read again soon: a canvas larger than the
// caches is written once per redraw, and plain stores would first read each
// line of it from memory only to overwrite it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace pm::gpi {

// Copies n bytes; the whole 64-byte lines of `to` bypass the caches where
// the processor can do so (SSE2), plain memcpy elsewhere.
void StreamBytes(uint8_t* to, const uint8_t* from, size_t n);
// Makes the streamed bytes visible to other threads and later reads: call
// before the pels are handed on.
void StreamDone();

}  // namespace pm::gpi
