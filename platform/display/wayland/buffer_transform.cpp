#include "display/wayland/buffer_transform.h"

#include <wayland-client-protocol.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace pm::display::wayland {

namespace {

// Where a buffer pel (bx, by) takes its screen pel from, the screen's rows
// counted top-down too: u = ux bx + uy by + u0, v = vx bx + vy by + v0.
// Every transform's matrix is orthogonal, so the way back is its transpose.
struct Source {
    int32_t ux, uy, u0, vx, vy, v0;
};

Source SourceOf(int32_t transform, int32_t w, int32_t h) {
    const int32_t r = w - 1, b = h - 1;  // the last column and row
    switch (transform) {
        case WL_OUTPUT_TRANSFORM_90: return {0, -1, r, 1, 0, 0};
        case WL_OUTPUT_TRANSFORM_180: return {-1, 0, r, 0, -1, b};
        case WL_OUTPUT_TRANSFORM_270: return {0, 1, 0, -1, 0, b};
        case WL_OUTPUT_TRANSFORM_FLIPPED: return {-1, 0, r, 0, 1, 0};
        case WL_OUTPUT_TRANSFORM_FLIPPED_90: return {0, 1, 0, 1, 0, 0};
        case WL_OUTPUT_TRANSFORM_FLIPPED_180: return {1, 0, 0, 0, -1, b};
        case WL_OUTPUT_TRANSFORM_FLIPPED_270: return {0, -1, r, -1, 0, b};
        default: return {1, 0, 0, 0, 1, 0};
    }
}

// The buffer pel that shows screen pel (u, v), rows top-down.
void ToBuffer(const Source& s, int32_t u, int32_t v, int32_t* bx, int32_t* by) {
    *bx = s.ux * (u - s.u0) + s.vx * (v - s.v0);
    *by = s.uy * (u - s.u0) + s.vy * (v - s.v0);
}

// Square tiles keep both the reads and the writes within a few cache lines
// where a quarter turn walks the screen down its columns.
constexpr int32_t kTile = 32;

}  // namespace

bool SwapsSides(int32_t transform) {
    return transform == WL_OUTPUT_TRANSFORM_90 || transform == WL_OUTPUT_TRANSFORM_270 ||
           transform == WL_OUTPUT_TRANSFORM_FLIPPED_90 || transform == WL_OUTPUT_TRANSFORM_FLIPPED_270;
}

std::string TransformText(int32_t transform) {
    switch (transform) {
        case WL_OUTPUT_TRANSFORM_90: return "90";
        case WL_OUTPUT_TRANSFORM_180: return "180";
        case WL_OUTPUT_TRANSFORM_270: return "270";
        case WL_OUTPUT_TRANSFORM_FLIPPED: return "flipped";
        case WL_OUTPUT_TRANSFORM_FLIPPED_90: return "flipped-90";
        case WL_OUTPUT_TRANSFORM_FLIPPED_180: return "flipped-180";
        case WL_OUTPUT_TRANSFORM_FLIPPED_270: return "flipped-270";
        default: return {};
    }
}

BufferBox TurnedBox(RECTL area, int32_t screenWidth, int32_t screenHeight, int32_t transform) {
    if (area.xRight <= area.xLeft || area.yTop <= area.yBottom) return {};
    const Source s = SourceOf(transform, screenWidth, screenHeight);
    int32_t x0, y0, x1, y1;  // the buffer pels of the area's top-left and bottom-right pels
    ToBuffer(s, area.xLeft, screenHeight - area.yTop, &x0, &y0);
    ToBuffer(s, area.xRight - 1, screenHeight - 1 - area.yBottom, &x1, &y1);
    return {std::min(x0, x1), std::min(y0, y1), std::abs(x1 - x0) + 1, std::abs(y1 - y0) + 1};
}

void CopyTurned(const PelView& screen, RECTL area, int32_t transform, uint8_t* buffer, size_t stride) {
    const int32_t w = screen.Width(), h = screen.Height();
    const BufferBox box = TurnedBox(area, w, h, transform);
    if (box.width <= 0) return;
    const Source s = SourceOf(transform, w, h);
    // Screen pel (u, v), v top-down, lies at top + 4u + v * down.
    const uint8_t* top = screen.Row(h - 1);
    const ptrdiff_t down = h > 1 ? screen.Row(h - 2) - top : 0;
    const ptrdiff_t stepX = 4 * s.ux + s.vx * down;  // one buffer pel to the right
    const ptrdiff_t stepY = 4 * s.uy + s.vy * down;  // one buffer row down
    const uint8_t* origin = top + 4 * ptrdiff_t(s.u0) + ptrdiff_t(s.v0) * down;  // buffer pel (0, 0)
    for (int32_t ty = box.y; ty < box.y + box.height; ty += kTile)
        for (int32_t tx = box.x; tx < box.x + box.width; tx += kTile) {
            const int32_t xEnd = std::min(tx + kTile, box.x + box.width);
            const int32_t yEnd = std::min(ty + kTile, box.y + box.height);
            for (int32_t by = ty; by < yEnd; ++by) {
                uint8_t* out = buffer + size_t(by) * stride + size_t(tx) * 4;
                ptrdiff_t in = tx * stepX + by * stepY;  // from origin
                for (int32_t bx = tx; bx < xEnd; ++bx, out += 4, in += stepX) std::memcpy(out, origin + in, 4);
            }
        }
}

}  // namespace pm::display::wayland
