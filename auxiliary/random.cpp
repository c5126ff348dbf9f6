#include <cstdlib>

#include "auxiliary/auxiliary.h"

LONG randomfrom(SHORT a, SHORT b, int r) {
    // Each step is rounded to single precision; volatile keeps a wider
    // intermediate format from ever standing in for a step.
    volatile float f = static_cast<float>(r) / 32767.0f;
    LONG w = static_cast<LONG>(b) - static_cast<LONG>(a) + 1;
    volatile float g = static_cast<float>(w) * f;
    volatile float h = static_cast<float>(a) + g;
    LONG result = static_cast<LONG>(h);
    // f = 1 (r = 32767), a sum rounded up to b + 1 near the top of the short
    // range, and truncation toward zero below a negative b all land one above
    // the range; those draws give b.
    if (w > 0 && result > b) result = b;
    return result;
}

LONG random(SHORT a, SHORT b) { return randomfrom(a, b, rand()); }
