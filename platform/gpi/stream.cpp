/*
 * Copies bytes with SSE2 non-temporal stores where the build has them and with memcpy elsewhere.
 * After a run of StreamBytes calls, StreamDone fences the streamed stores so that they come before
 * any later ones.
 */
#include "gpi/stream.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace pm::gpi {

#if defined(__SSE2__)

void StreamBytes(uint8_t* to, const uint8_t* from, size_t n) {
    // a partly written line streamed out costs a read of it: the ends go through the cache
    const size_t head = std::min(n, size_t(-reinterpret_cast<uintptr_t>(to) & 63));
    // For a destination at 0x1030, head is 16, which brings it to the 64-byte boundary; the
    // streaming stores need an aligned address, while the source may stay unaligned.
    std::memcpy(to, from, head);
    to += head, from += head, n -= head;
    for (; n >= 64; to += 64, from += 64, n -= 64) {
        const auto* s = reinterpret_cast<const __m128i*>(from);
        auto* d = reinterpret_cast<__m128i*>(to);
        const __m128i a = _mm_loadu_si128(s), b = _mm_loadu_si128(s + 1);
        const __m128i c = _mm_loadu_si128(s + 2), e = _mm_loadu_si128(s + 3);
        _mm_stream_si128(d, a);
        _mm_stream_si128(d + 1, b);
        _mm_stream_si128(d + 2, c);
        _mm_stream_si128(d + 3, e);
    }
    std::memcpy(to, from, n);
}

void StreamDone() { _mm_sfence(); }

#else

void StreamBytes(uint8_t* to, const uint8_t* from, size_t n) { std::memcpy(to, from, n); }
void StreamDone() {}

#endif

}  // namespace pm::gpi
