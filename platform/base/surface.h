// A block of pels in one of the display formats. Row 0 is the bottom row
// (y grows upward, as everywhere in the system); drivers that want top-down
// rows flip when they present.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "pmhost.h"

namespace pm {

enum class PixelFormat : uint8_t {
    Xrgb8888,  // 32 bits: 0x00RRGGBB
    Rgb565,    // 16 bits
};

inline int BytesPerPel(PixelFormat f) { return f == PixelFormat::Xrgb8888 ? 4 : 2; }
inline int BitsPerPel(PixelFormat f) { return f == PixelFormat::Xrgb8888 ? 32 : 16; }

// 0xRRGGBB to the format's pel value.
inline uint32_t PelFromRgb(PixelFormat f, uint32_t rgb) {
    if (f == PixelFormat::Xrgb8888) return rgb & 0xFFFFFFu;
    uint32_t r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
    return ((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3);
}

// The format's pel value back to 0xRRGGBB (565 widened by bit replication).
inline uint32_t RgbFromPel(PixelFormat f, uint32_t pel) {
    if (f == PixelFormat::Xrgb8888) return pel & 0xFFFFFFu;
    uint32_t r = (pel >> 11) & 0x1F, g = (pel >> 5) & 0x3F, b = pel & 0x1F;
    r = (r << 3) | (r >> 2);
    g = (g << 2) | (g >> 4);
    b = (b << 3) | (b >> 2);
    return (r << 16) | (g << 8) | b;
}

// Pels in memory owned elsewhere (a driver's frame buffer), rows addressed
// with y up like a Surface whatever order they lie in: top-down memory is
// viewed from its last row with a negative stride.
class PelView {
public:
    PelView() = default;
    PelView(uint8_t* bottomRow, ptrdiff_t stride, int32_t width, int32_t height, PixelFormat format)
        : bottom_(bottomRow), stride_(stride), width_(width), height_(height), format_(format) {}
    static PelView TopDown(uint8_t* topRow, size_t pitch, int32_t width, int32_t height, PixelFormat format) {
        return PelView(topRow + (height - 1) * ptrdiff_t(pitch), -ptrdiff_t(pitch), width, height, format);
    }

    bool Valid() const { return bottom_ != nullptr; }
    int32_t Width() const { return width_; }
    int32_t Height() const { return height_; }
    PixelFormat Format() const { return format_; }
    uint8_t* Row(int32_t y) const { return bottom_ + y * stride_; }

private:
    uint8_t* bottom_ = nullptr;
    ptrdiff_t stride_ = 0;
    int32_t width_ = 0;
    int32_t height_ = 0;
    PixelFormat format_ = PixelFormat::Xrgb8888;
};

// The screen device's format: the installed display's, 32-bit XRGB while
// none is (the display part keeps it).
PixelFormat ScreenFormat();

// The largest side of a surface or bitmap: a screen at its largest with a
// one-pel border all round (the canvas the program draws on).
inline constexpr int32_t kMaxSurfaceSide = host::kMaxScreenSide + 2;

class Surface {
public:
    Surface() = default;
    // Allocates width x height pels, rows aligned to 64 bytes; an empty
    // surface (Valid() false) when the size is out of range or memory is short.
    Surface(int32_t width, int32_t height, PixelFormat format);

    Surface(Surface&&) noexcept = default;
    Surface& operator=(Surface&&) noexcept = default;
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;

    bool Valid() const { return data_ != nullptr; }
    int32_t Width() const { return width_; }
    int32_t Height() const { return height_; }
    PixelFormat Format() const { return format_; }
    size_t Stride() const { return stride_; }  // bytes per row
    uint8_t* Row(int32_t y) { return data_.get() + size_t(y) * stride_; }
    const uint8_t* Row(int32_t y) const { return data_.get() + size_t(y) * stride_; }
    uint8_t* Data() { return data_.get(); }
    const uint8_t* Data() const { return data_.get(); }
    size_t SizeBytes() const { return stride_ * size_t(height_); }

    PelView View() { return PelView(Data(), ptrdiff_t(stride_), width_, height_, format_); }

    uint32_t PelAt(int32_t x, int32_t y) const;  // raw pel value, no bounds check
    Surface Clone() const;

private:
    struct Free {
        void operator()(uint8_t* p) const;
    };
    std::unique_ptr<uint8_t[], Free> data_;
    int32_t width_ = 0;
    int32_t height_ = 0;
    size_t stride_ = 0;
    PixelFormat format_ = PixelFormat::Xrgb8888;
};

}  // namespace pm
