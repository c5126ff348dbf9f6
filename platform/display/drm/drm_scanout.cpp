/*
 * Shows one buffer on a console output through the kernel's mode setting. Start picks a CRTC,
 * saves what it showed, and has Show create, map and display the buffer; View then hands out the
 * mapped memory, and Flush tells the kernel which parts changed. The single buffer is written
 * while it is scanned out. The card's descriptor must stay open until the destructor has restored
 * the CRTC and freed the buffer.
 */
#include "display/drm/drm_scanout.h"

#include <drm_fourcc.h>
#include <sys/mman.h>
#include <xf86drm.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

namespace pm::display::drm {

namespace {

// The CRTC that drives the connector now, else the first one its encoders can use.
uint32_t CrtcFor(int fd, const drmModeRes& res, const drmModeConnector& c) {
    if (c.encoder_id)
        if (Encoder e(drmModeGetEncoder(fd, c.encoder_id)); e && e->crtc_id) return e->crtc_id;
    for (int i = 0; i < c.count_encoders; ++i) {
        Encoder e(drmModeGetEncoder(fd, c.encoders[i]));
        // possible_crtcs is a mask over positions in res.crtcs, not over ids: 0b10 picks
        // res.crtcs[1]. The mask has 32 bits, so j stops there.
        for (int j = 0; e && j < res.count_crtcs && j < 32; ++j)
            if (e->possible_crtcs & (1u << j)) return res.crtcs[j];
    }
    return 0;
}

std::string Why(const char* what, int error) { return std::string(what) + ": " + std::strerror(error); }

}  // namespace

Scanout::Scanout(UniqueFd card, const Output& output, uint32_t crtc, Crtc saved)
    : card_(std::move(card)), connector_(output.connector), mode_(output.mode), crtc_(crtc), saved_(std::move(saved)),
      width_(output.mode.hdisplay), height_(output.mode.vdisplay) {}

Result<std::unique_ptr<Scanout>> Scanout::Start(UniqueFd card, const Output& output) {
    const int fd = card.Get();
    Resources res(drmModeGetResources(fd));
    Connector c(drmModeGetConnector(fd, output.connector));
    if (!res || !c) return Failure{Why(("cannot read the outputs of " + output.card).c_str(), errno)};
    const uint32_t crtc = CrtcFor(fd, *res, *c);
    if (!crtc) return Failure{"no controller of " + output.card + " can drive output " + output.name};
    Crtc saved(drmModeGetCrtc(fd, crtc));
    // fd stays usable after the move, as s now owns the descriptor. From here a failed return runs
    // the destructor, which restores the CRTC.
    std::unique_ptr<Scanout> s(new Scanout(std::move(card), output, crtc, std::move(saved)));
    // XRGB8888 where the device takes it, as nearly all do; RGB565 where that is all it has.
    auto shown = s->Show(PixelFormat::Xrgb8888);
    if (!shown) {
        // Show may stop halfway, so what it made is released before the next try overwrites the
        // handles. If both fail, the first reason is reported.
        s->Free();
        if (!s->Show(PixelFormat::Rgb565)) {
            s->Free();
            return shown.Error();
        }
    }
    drmModeSetCursor(fd, crtc, 0, 0, 0);  // no pointer image from an earlier user over the pels
    return s;
}

Result<void> Scanout::Show(PixelFormat format) {
    const int fd = card_.Get();
    const bool wide = format == PixelFormat::Xrgb8888;
    const std::string size = std::to_string(width_) + "x" + std::to_string(height_);
    uint64_t bytes = 0, offset = 0;
    if (drmModeCreateDumbBuffer(fd, uint32_t(width_), uint32_t(height_), wide ? 32 : 16, 0, &handle_, &pitch_,
                                &bytes) != 0)
        return Failure{Why(("cannot make a " + size + " buffer on the console display").c_str(), errno)};
    const uint32_t handles[4] = {handle_}, pitches[4] = {pitch_}, offsets[4] = {};
    if (drmModeAddFB2(fd, uint32_t(width_), uint32_t(height_), wide ? DRM_FORMAT_XRGB8888 : DRM_FORMAT_RGB565,
                      handles, pitches, offsets, &fb_, 0) != 0)
        return Failure{Why("the console display takes no buffer of the program's formats", errno)};
    if (drmModeMapDumbBuffer(fd, handle_, &offset) != 0)
        return Failure{Why("cannot map the console display's buffer", errno)};
    void* pels = mmap(nullptr, size_t(bytes), PROT_READ | PROT_WRITE, MAP_SHARED, fd, off_t(offset));
    if (pels == MAP_FAILED) return Failure{Why("cannot map the console display's buffer", errno)};
    pels_ = static_cast<uint8_t*>(pels);
    bytes_ = size_t(bytes);
    std::memset(pels_, 0, bytes_);  // video memory comes as it was left
    uint32_t connector = connector_;
    drmModeModeInfo mode = mode_;
    if (drmModeSetCrtc(fd, crtc_, fb_, 0, 0, &connector, 1, &mode) != 0)
        return Failure{Why(("cannot show " + size + " on the console").c_str(), errno)};
    format_ = format;
    return {};
}

// Works on a half-built buffer and may run twice: the cleared fields leave the second call nothing
// to release.
void Scanout::Free() {
    const int fd = card_.Get();
    if (pels_) munmap(pels_, bytes_);
    if (fb_) drmModeRmFB(fd, fb_);
    if (handle_) drmModeDestroyDumbBuffer(fd, handle_);
    pels_ = nullptr;
    fb_ = handle_ = 0;
}

Scanout::~Scanout() {
    const int fd = card_.Get();
    uint32_t connector = connector_;
    // The CRTC is switched before Free, because removing a framebuffer that is still shown would
    // turn the output off.
    if (saved_ && saved_->mode_valid && saved_->buffer_id) {
        drmModeModeInfo mode = saved_->mode;
        drmModeSetCrtc(fd, saved_->crtc_id, saved_->buffer_id, saved_->x, saved_->y, &connector, 1, &mode);
    } else {
        drmModeSetCrtc(fd, crtc_, 0, 0, 0, nullptr, 0, nullptr);  // it was off
    }
    Free();
}

int Scanout::RefreshMilliHz() const {
    const uint64_t pels = uint64_t(mode_.htotal) * mode_.vtotal;
    // clock is in kHz, so the factor 1000000 gives mHz, and adding half of pels rounds to the
    // nearest: 148352 kHz over 2200 x 1125 gives 59940. Without totals, the whole-Hz vrefresh
    // serves.
    return pels ? int((uint64_t(mode_.clock) * 1000000 + pels / 2) / pels) : mode_.vrefresh * 1000;
}

PelView Scanout::View() const {
    if (!pels_) return {};
    return PelView::TopDown(pels_, pitch_, width_, height_, format_);
}

bool Scanout::Flush(std::span<const RECTL> damage) {
    if (!dirty_ || damage.empty()) return true;
    std::vector<drmModeClip> clips;
    // Clips count rows from the top: at height 1080, yBottom 100 and yTop 300 become rows 780 to
    // 980, the end exclusive.
    auto clip = [&](const RECTL& r) {
        return drmModeClip{uint16_t(r.xLeft), uint16_t(height_ - r.yTop), uint16_t(r.xRight),
                           uint16_t(height_ - r.yBottom)};
    };
    if (damage.size() <= DRM_MODE_FB_DIRTY_MAX_CLIPS) {
        for (const RECTL& r : damage) clips.push_back(clip(r));
    } else {
        // Too many rectangles for one call: a single box around them all is sent, which may cover
        // more but misses nothing.
        RECTL all = damage.front();
        for (const RECTL& r : damage) {
            all.xLeft = std::min(all.xLeft, r.xLeft);
            all.yBottom = std::min(all.yBottom, r.yBottom);
            all.xRight = std::max(all.xRight, r.xRight);
            all.yTop = std::max(all.yTop, r.yTop);
        }
        clips.push_back(clip(all));
    }
    if (drmModeDirtyFB(card_.Get(), fb_, clips.data(), uint32_t(clips.size())) == 0) return true;
    // The driver has no such call, so it is not asked again and this flush still counts as done.
    if (errno == ENOSYS) dirty_ = false;
    // Only a device that is gone counts as lost; after other errors the caller carries on.
    return errno != ENODEV;
}

}  // namespace pm::display::drm
