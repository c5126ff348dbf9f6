// Streamed row writes: the same bytes as memcpy at every alignment, and
// nothing written outside them.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "gpi/stream.h"

namespace {

TEST(StreamBytes, SameAsMemcpyAtEveryAlignment) {
    std::vector<uint8_t> from(512), expected(640), to(640);
    for (size_t i = 0; i < from.size(); ++i) from[i] = uint8_t(i * 7 + 1);
    // short of a line, exactly lines, lines with ragged ends
    for (size_t n : {size_t(0), size_t(1), size_t(15), size_t(63), size_t(64), size_t(65), size_t(128), size_t(300)})
        for (size_t at = 0; at < 64; ++at)
            for (size_t src : {size_t(0), size_t(5)}) {
                std::memset(expected.data(), 0xEE, expected.size());
                std::memset(to.data(), 0xEE, to.size());
                // line-aligned base, so that `at` is the offset within a line
                uint8_t* const base = to.data() + ((64 - (reinterpret_cast<uintptr_t>(to.data()) & 63)) & 63);
                uint8_t* const want = expected.data() + (base - to.data());
                std::memcpy(want + at, from.data() + src, n);
                pm::gpi::StreamBytes(base + at, from.data() + src, n);
                pm::gpi::StreamDone();
                ASSERT_EQ(to, expected) << n << " bytes at " << at << " from " << src;
            }
}

}  // namespace
