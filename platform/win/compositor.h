// The screen: the desktop and the top-level windows' surfaces stacked in
// z-order, composed where something changed and handed to the display once
// per batch.
#pragma once

#include "display/display.h"
#include "win/system.h"

namespace pm::win {

inline constexpr uint32_t kDesktopRgb = 0x008080;

// Follows a newly installed display: new surfaces in its format, all of them invalid.
void SyncDisplay(const Held& lock);
// Composes the damaged screen rectangles straight into the display's memory
// and presents them; nothing when undamaged. Lets go of the lock while the
// display begins and presents the frame (either may wait), so the records
// must be found again after it; true when it did.
bool PresentDamage(Held& lock, display::Display& d);

// Copies area (to's coordinates) from a surface whose pel (0, 0) lies at
// `at` of `to` and each pel of which covers scale x scale pels there.
void CopyScaled(const PelView& to, const RECTL& area, const Surface& from, POINTL at, LONG scale);

// Composition alone, for the screen and its layers (front first).
struct Layer {
    const Surface* surface;
    LONG x, y;       // screen position of the surface's lower-left pel
    LONG scale = 1;  // each pel of it shown as scale x scale screen pels
};
class Composer {
public:
    void Compose(const PelView& screen, std::span<const Layer> layers, const RECTL& rect, uint32_t desktopPel);

private:
    void Part(const RECTL& r, size_t from);
    PelView screen_;
    std::span<const Layer> layers_;
    uint32_t desktop_ = 0;
};

}  // namespace pm::win
