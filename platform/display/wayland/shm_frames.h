// The frames a Wayland surface shows: buffers in one shared-memory pool,
// XRGB8888 top-down at the screen's size. The compositor may read a buffer
// until it releases it, so a frame goes into a free one, and what that
// buffer missed while others were shown is added to the frame's damage
// (FrameHistory).
#pragma once

#include <wayland-client.h>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "base/fd.h"
#include "base/result.h"
#include "base/surface.h"
#include "display/frame_history.h"
#include "pm.h"

namespace pm::display::wayland {

class ShmFrames {
public:
    ShmFrames() = default;
    ~ShmFrames();
    ShmFrames(const ShmFrames&) = delete;
    ShmFrames& operator=(const ShmFrames&) = delete;

    // count buffers of width x height, for a screen of that size, or of
    // that size turned (damage is in the screen's coordinates).
    Result<void> Create(wl_shm* shm, int width, int height, int count, RECTL screen);

    // The first buffer, all black, to map the window before the first frame
    // (it stays missing everything).
    wl_buffer* First();
    // A free buffer for the next frame, or null while the compositor holds
    // them all; adds to damage what it missed.
    wl_buffer* Next(std::vector<RECTL>& damage);
    PelView View() const;  // of the buffer Next gave
    uint8_t* Pels() const { return current_ ? current_->pels : nullptr; }
    size_t Stride() const { return stride_; }
    bool AnyFree() const;
    // The buffer Next gave is shown now; the others miss its frame.
    void Shown();
    // Every buffer misses all of the screen (it is drawn another way now).
    void Forget();

    // The buffers' listener.
    static void OnRelease(void* data, wl_buffer* buffer);

private:
    struct Buffer {
        wl_buffer* buffer = nullptr;
        uint8_t* pels = nullptr;
        bool busy = false;  // attached and not yet released
    };

    int width_ = 0, height_ = 0;
    size_t stride_ = 0;
    RECTL screen_{0, 0, 0, 0};
    UniqueFd fd_;
    void* memory_ = nullptr;
    size_t bytes_ = 0;
    wl_shm_pool* pool_ = nullptr;
    std::vector<Buffer> buffers_;
    std::optional<FrameHistory> history_;
    Buffer* current_ = nullptr;
};

}  // namespace pm::display::wayland
