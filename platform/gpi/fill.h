// Filling and copying runs of pels at memory speed with SSE2 (part of
// baseline x86-64, so no run-time dispatch is needed).
#pragma once

#include <cstddef>
#include <cstdint>

namespace pm::gpi {

void Fill32(uint32_t* p, size_t n, uint32_t v);
void Fill16(uint16_t* p, size_t n, uint16_t v);

// Non-temporal writes of whole 64-byte-aligned blocks (bytes a multiple of
// 64) that bypass the cache: for rows that will not be read again soon.
// Call StreamDone before anything else reads the memory.
void StreamFill(void* dst, size_t bytes, uint32_t pattern32);
void StreamCopy(void* dst, const void* src, size_t bytes);
void StreamDone();

}  // namespace pm::gpi
