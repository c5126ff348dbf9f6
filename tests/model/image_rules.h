// The rules of the images after Text, in the files beside test_image.cpp,
// which lists them by pattern index.
#pragma once

#include "model/test_image.h"

namespace model {

bool Geometry(const Image& image, LONG x, LONG y);
uint32_t Gamma(const Image& image, LONG x, LONG y);
uint32_t BroadcastBars(const Image& image, LONG x, LONG y);
bool Flicker(const Image& image, LONG x, LONG y);
bool Motion(const Image& image, LONG x, LONG y);

// The first pel p with p * n / len == i: where part i of n begins.
inline LONG PartBegin(LONG i, LONG n, LONG len) { return LONG((int64_t(i) * len + n - 1) / n); }

}  // namespace model
