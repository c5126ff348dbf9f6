/*
 * Cuts one shared mapping into equal frames and hands each to the compositor as a wl_buffer. A
 * frame starts with Next, which picks the first buffer that is not busy, is drawn through View or
 * Pels, and ends with Shown, which marks it busy and tells the history; OnRelease clears the mark.
 * current_ is set only between Next and Shown.
 */
#include "display/wayland/shm_frames.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace pm::display::wayland {

namespace {

const wl_buffer_listener kBufferListener = {&ShmFrames::OnRelease};

}  // namespace

ShmFrames::~ShmFrames() {
    for (Buffer& b : buffers_) wl_buffer_destroy(b.buffer);
    if (pool_) wl_shm_pool_destroy(pool_);
    if (memory_) munmap(memory_, bytes_);
}

Result<void> ShmFrames::Create(wl_shm* shm, int width, int height, int count, RECTL screen) {
    width_ = width;
    height_ = height;
    screen_ = screen;
    // Four bytes a pel and no padding: 1920 x 1080 gives a stride of 7680 and 8294400 bytes a
    // frame.
    stride_ = size_t(width) * 4;
    const size_t one = stride_ * size_t(height);
    bytes_ = one * size_t(count);
    fd_ = UniqueFd(memfd_create("frames", MFD_CLOEXEC | MFD_ALLOW_SEALING));
    if (!fd_.Valid() || ftruncate(fd_.Get(), off_t(bytes_)) != 0)
        return Failure{std::string("cannot make the frame buffers: ") + std::strerror(errno)};
    memory_ = mmap(nullptr, bytes_, PROT_READ | PROT_WRITE, MAP_SHARED, fd_.Get(), 0);
    if (memory_ == MAP_FAILED) {
        // MAP_FAILED is not null, and the destructor unmaps whatever is not null.
        memory_ = nullptr;
        return Failure{std::string("cannot map the frame buffers: ") + std::strerror(errno)};
    }
    pool_ = wl_shm_create_pool(shm, fd_.Get(), int32_t(bytes_));
    // Sized before the loop: each listener keeps the address of its element, so the vector must
    // not grow or be moved from here on.
    buffers_.resize(size_t(count));
    for (int i = 0; i < count; ++i) {
        Buffer& b = buffers_[size_t(i)];
        b.pels = static_cast<uint8_t*>(memory_) + one * size_t(i);
        b.buffer = wl_shm_pool_create_buffer(pool_, int32_t(one * size_t(i)), width, height, int32_t(stride_),
                                             WL_SHM_FORMAT_XRGB8888);
        wl_buffer_add_listener(b.buffer, &kBufferListener, &b);
    }
    Forget();  // nothing drawn in any yet
    return {};
}

void ShmFrames::OnRelease(void* data, wl_buffer*) { static_cast<Buffer*>(data)->busy = false; }

wl_buffer* ShmFrames::First() {
    buffers_.front().busy = true;
    return buffers_.front().buffer;
}

wl_buffer* ShmFrames::Next(std::vector<RECTL>& damage) {
    // A buffer that was given out but never shown is not busy, so it can be chosen again.
    current_ = nullptr;
    for (Buffer& b : buffers_)
        if (!b.busy) {
            current_ = &b;
            break;
        }
    if (!current_) return nullptr;
    // The history knows a buffer by its index: the second of three is 1.
    history_->Begin(size_t(current_ - buffers_.data()), damage);
    return current_->buffer;
}

bool ShmFrames::AnyFree() const {
    return std::any_of(buffers_.begin(), buffers_.end(), [](const Buffer& b) { return !b.busy; });
}

PelView ShmFrames::View() const {
    if (!current_) return {};
    return PelView::TopDown(current_->pels, stride_, width_, height_, PixelFormat::Xrgb8888);
}

void ShmFrames::Forget() { history_.emplace(buffers_.size(), screen_); }

void ShmFrames::Shown() {
    if (!current_) return;
    current_->busy = true;
    history_->Shown();
    current_ = nullptr;
}

}  // namespace pm::display::wayland
