/*
 * Allocates, reads and copies pel memory; a refused size or failed allocation leaves the surface
 * empty, with zero sides and stride.
 */
#include "base/surface.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace pm {

void Surface::Free::operator()(uint8_t* p) const { std::free(p); }

Surface::Surface(int32_t width, int32_t height, PixelFormat format) : format_(format) {
    if (width <= 0 || height <= 0 || width > kMaxSurfaceSide || height > kMaxSurfaceSide) return;
    // Rounded up to a multiple of 64, so bytes is one too, as aligned_alloc wants: 101 pels of 2
    // bytes take 202, padded to 256.
    size_t stride = (size_t(width) * BytesPerPel(format) + 63) & ~size_t(63);
    size_t bytes = stride * size_t(height);
    void* p = std::aligned_alloc(64, bytes);
    if (!p) return;
    data_.reset(static_cast<uint8_t*>(p));
    width_ = width;
    height_ = height;
    stride_ = stride;
}

uint32_t Surface::PelAt(int32_t x, int32_t y) const {
    const uint8_t* row = Row(y);
    if (format_ == PixelFormat::Xrgb8888) {
        uint32_t v;
        std::memcpy(&v, row + size_t(x) * 4, 4);
        return v;
    }
    uint16_t v;
    std::memcpy(&v, row + size_t(x) * 2, 2);
    return v;
}

Surface Surface::Clone() const {
    Surface copy(width_, height_, format_);
    // Equal width and format give equal strides, so one copy covers all rows.
    if (copy.Valid()) std::memcpy(copy.Data(), Data(), SizeBytes());
    return copy;
}

}  // namespace pm
