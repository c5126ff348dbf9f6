// floor((k * s + c) / d) for k = k0, k0 + 1, ...: the rounding of lines and
// stretched copies, row after row. Coordinates reach 2^33 and beyond, so the
// first value needs a product wider than 64 bits; it is formed once, in
// plain C++, and each further step is an addition.
#pragma once

#include <cstdint>

namespace pm::gpi {

class FloorSteps {
public:
    // s, c >= 0, d > 0 and the quotients must fit 64 bits (they do for what
    // a surface can show).
    FloorSteps(uint64_t k0, uint64_t s, uint64_t c, uint64_t d);
    uint64_t Value() const { return q_; }
    void Next() {
        q_ += dq_;
        r_ += dr_;
        if (r_ >= d_) {
            r_ -= d_;
            ++q_;
        }
    }

private:
    uint64_t q_ = 0, r_ = 0, dq_, dr_, d_;
};

// The exact 128-bit product, as two 64-bit halves.
struct Wide {
    uint64_t hi = 0, lo = 0;
    friend bool operator<=(const Wide& a, const Wide& b) { return a.hi < b.hi || (a.hi == b.hi && a.lo <= b.lo); }
};
Wide Multiply(uint64_t a, uint64_t b);

}  // namespace pm::gpi
