// A bitmap's pels, writable, for the references that write the very bytes a
// figure's subject draws: where in memory a buffer lies moves its speed by
// up to half from one process to the next on a shared host, and the same
// memory weighs on subject and reference alike. Drawing on the bitmap while
// its pels are held makes the GPI copy it first, so a reference holds them
// for its turn only.
#pragma once

#include <cstdint>
#include <memory>

#include "base/surface.h"
#include "gpi/target.h"

namespace kaldovir::bench {

class BitmapBytes {
public:
    explicit BitmapBytes(HBITMAP hbm) : held_(pm::gpi::BitmapSurface(hbm)) {}
    bool Valid() const { return held_ && held_->Valid(); }
    // The bitmap owns its pels; only the view handed out is read-only.
    uint8_t* Data() const { return const_cast<uint8_t*>(held_->Data()); }
    size_t Size() const { return held_->SizeBytes(); }
    size_t Stride() const { return held_->Stride(); }
    int Width() const { return held_->Width(); }
    int Height() const { return held_->Height(); }

private:
    std::shared_ptr<const pm::Surface> held_;
};

}  // namespace kaldovir::bench
