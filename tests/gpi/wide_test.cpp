// The portable wide arithmetic against what the compiler gives.
#include <gtest/gtest.h>

#include <random>

#include "gpi/steps.h"

namespace {

using u128 = unsigned __int128;  // the oracle; GCC has it on every 64-bit target

TEST(FloorSteps, MatchesWideDivisionOverLongRuns) {
    std::mt19937_64 rng(7);
    for (int i = 0; i < 2000; ++i) {
        // coordinates up to 2^34 as lines and stretches meet them, and a few extremes
        const int bits = i % 4 == 0 ? 62 : 35;
        const uint64_t d = 1 + rng() % (uint64_t(1) << bits), s = rng() % (uint64_t(1) << 35);
        const uint64_t c = rng() % (uint64_t(1) << 35), k0 = rng() % (uint64_t(1) << 34);
        if ((u128(k0 + 100) * s + c) / d >> 64) continue;  // the quotient must fit
        pm::gpi::FloorSteps steps(k0, s, c, d);
        for (uint64_t k = k0; k < k0 + 100; ++k, steps.Next())
            ASSERT_EQ(steps.Value(), uint64_t((u128(k) * s + c) / d)) << k << " * " << s << " + " << c << " / " << d;
    }
    const uint64_t max = ~uint64_t(0);
    const pm::gpi::Wide p = pm::gpi::Multiply(max, max);
    EXPECT_EQ((u128(p.hi) << 64) | p.lo, u128(max) * max);
}

}  // namespace
