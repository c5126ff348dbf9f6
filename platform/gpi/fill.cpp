/*
 * Fills runs of 16- and 32-bit pels with one value, and fills or copies blocks with stores that
 * bypass the cache. With SSE2, short runs use a plain loop and longer ones go through FillPattern.
 * The Stream functions need aligned blocks and a closing StreamDone. Other builds offer the same
 * functions with ordinary stores, so callers need no separate path.
 */
#include "gpi/fill.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace pm::gpi {

#if defined(__SSE2__)
namespace {

// v must be v32 repeated four times, and p must be 4-byte aligned, or the head loop would never
// reach the 16-byte boundary that _mm_store_si128 requires.
void FillPattern(uint8_t* p, size_t bytes, __m128i v, uint32_t v32) {
    // head up to 16-byte alignment, 4 bytes at a time (bytes is a multiple of 2 or 4)
    while (bytes >= 4 && (reinterpret_cast<uintptr_t>(p) & 15)) {
        std::memcpy(p, &v32, 4);
        p += 4;
        bytes -= 4;
    }
    for (; bytes >= 64; p += 64, bytes -= 64) {
        _mm_store_si128(reinterpret_cast<__m128i*>(p), v);
        _mm_store_si128(reinterpret_cast<__m128i*>(p + 16), v);
        _mm_store_si128(reinterpret_cast<__m128i*>(p + 32), v);
        _mm_store_si128(reinterpret_cast<__m128i*>(p + 48), v);
    }
    for (; bytes >= 16; p += 16, bytes -= 16) _mm_store_si128(reinterpret_cast<__m128i*>(p), v);
    for (; bytes >= 4; p += 4, bytes -= 4) std::memcpy(p, &v32, 4);
    // Only 2 bytes can be left, from Fill16, whose pattern has two equal halves.
    if (bytes) std::memcpy(p, &v32, bytes);
}

}  // namespace

void Fill32(uint32_t* p, size_t n, uint32_t v) {
    if (n < 8) {
        for (size_t i = 0; i < n; ++i) p[i] = v;
        return;
    }
    FillPattern(reinterpret_cast<uint8_t*>(p), n * 4, _mm_set1_epi32(int(v)), v);
}

void Fill16(uint16_t* p, size_t n, uint16_t v) {
    if (n < 16) {
        for (size_t i = 0; i < n; ++i) p[i] = v;
        return;
    }
    if (reinterpret_cast<uintptr_t>(p) & 2) {  // to 4-byte alignment, so the pattern stays in phase
        *p++ = v;
        --n;
    }
    // Two pels side by side: 0x1234 becomes 0x12341234.
    const uint32_t v32 = (uint32_t(v) << 16) | v;
    FillPattern(reinterpret_cast<uint8_t*>(p), n * 2, _mm_set1_epi32(int(v32)), v32);
}

// dst must be 16-byte aligned and bytes a multiple of 64, since each round writes four vectors.
void StreamFill(void* dst, size_t bytes, uint32_t pattern32) {
    const __m128i v = _mm_set1_epi32(int(pattern32));
    auto* p = static_cast<__m128i*>(dst);
    for (size_t i = 0; i < bytes / 16; i += 4) {
        _mm_stream_si128(p + i, v);
        _mm_stream_si128(p + i + 1, v);
        _mm_stream_si128(p + i + 2, v);
        _mm_stream_si128(p + i + 3, v);
    }
}

// Both pointers must be 16-byte aligned, bytes must be a multiple of 64, and the blocks must not
// overlap.
void StreamCopy(void* dst, const void* src, size_t bytes) {
    auto* d = static_cast<__m128i*>(dst);
    const auto* s = static_cast<const __m128i*>(src);
    for (size_t i = 0; i < bytes / 16; i += 4) {
        const __m128i a = _mm_load_si128(s + i), b = _mm_load_si128(s + i + 1);
        const __m128i c = _mm_load_si128(s + i + 2), e = _mm_load_si128(s + i + 3);
        _mm_stream_si128(d + i, a);
        _mm_stream_si128(d + i + 1, b);
        _mm_stream_si128(d + i + 2, c);
        _mm_stream_si128(d + i + 3, e);
    }
}

// Streaming stores are weakly ordered; the fence makes them visible before any later store, such
// as one telling another thread that the data is ready.
void StreamDone() { _mm_sfence(); }

#else
// Plain stores where SSE2 is not there (arm64): the compiler vectorises them.
void Fill32(uint32_t* p, size_t n, uint32_t v) { std::fill_n(p, n, v); }
void Fill16(uint16_t* p, size_t n, uint16_t v) { std::fill_n(p, n, v); }
void StreamFill(void* dst, size_t bytes, uint32_t pattern32) {
    Fill32(static_cast<uint32_t*>(dst), bytes / 4, pattern32);
}
void StreamCopy(void* dst, const void* src, size_t bytes) { std::memcpy(dst, src, bytes); }
// Ordinary stores leave nothing to fence here.
void StreamDone() {}
#endif

}  // namespace pm::gpi
