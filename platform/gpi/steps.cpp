#include "gpi/steps.h"

namespace pm::gpi {

Wide Multiply(uint64_t a, uint64_t b) {
    const uint64_t a0 = a & 0xFFFFFFFF, a1 = a >> 32, b0 = b & 0xFFFFFFFF, b1 = b >> 32;
    const uint64_t p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
    const uint64_t middle = (p00 >> 32) + (p01 & 0xFFFFFFFF) + (p10 & 0xFFFFFFFF);
    return {p11 + (p01 >> 32) + (p10 >> 32) + (middle >> 32), (middle << 32) | (p00 & 0xFFFFFFFF)};
}

FloorSteps::FloorSteps(uint64_t k0, uint64_t s, uint64_t c, uint64_t d) : dq_(s / d), dr_(s % d), d_(d) {
    Wide n = Multiply(k0, s);
    n.lo += c;
    n.hi += n.lo < c;
    if (n.hi == 0) {  // the usual case: near coordinates
        q_ = n.lo / d;
        r_ = n.lo % d;
        return;
    }
    // long division, a bit at a time: done once per row range, not per pel
    for (int bit = 127; bit >= 0; --bit) {
        const bool carry = r_ >> 63;
        r_ = (r_ << 1) | ((bit >= 64 ? n.hi >> (bit - 64) : n.lo >> bit) & 1);
        q_ <<= 1;
        if (carry || r_ >= d_) {
            r_ -= d_;
            q_ |= 1;
        }
    }
}

}  // namespace pm::gpi
