// One output of the console showing a buffer of ours: a dumb buffer at the
// output's native mode on a CRTC that drives it, the CRTC as it was given
// back at the end. The buffer is the one scanned out: a frame is written
// into it in place, and the device is told which parts changed (virtio-gpu
// shows nothing else).
#pragma once

#include <memory>
#include <span>

#include "base/surface.h"
#include "display/drm/drm_outputs.h"

namespace pm::display::drm {

class Scanout {
public:
    // Takes the card (which must be its master) and shows a black buffer on
    // the output.
    static Result<std::unique_ptr<Scanout>> Start(UniqueFd card, const Output& output);
    ~Scanout();
    Scanout(const Scanout&) = delete;
    Scanout& operator=(const Scanout&) = delete;

    LONG Width() const { return width_; }
    LONG Height() const { return height_; }
    PixelFormat Format() const { return format_; }
    // The mode's refresh rate in mHz, from its pixel clock and totals.
    int RefreshMilliHz() const;
    PelView View() const;

    // Tells the device which parts of the buffer changed (screen
    // coordinates, inclusive-exclusive, origin lower-left); false when the
    // device is gone.
    bool Flush(std::span<const RECTL> damage);

private:
    Scanout(UniqueFd card, const Output& output, uint32_t crtc, Crtc saved);
    Result<void> Show(PixelFormat format);
    void Free();

    UniqueFd card_;
    const uint32_t connector_;
    const drmModeModeInfo mode_;
    const uint32_t crtc_;
    const Crtc saved_;  // the CRTC before: given back at the end
    LONG width_, height_;
    PixelFormat format_ = PixelFormat::Xrgb8888;
    uint32_t handle_ = 0, fb_ = 0, pitch_ = 0;
    uint8_t* pels_ = nullptr;
    size_t bytes_ = 0;
    bool dirty_ = true;  // the device takes the changed parts (drivers that scan out in place refuse them)
};

}  // namespace pm::display::drm
