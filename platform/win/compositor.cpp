#include "win/compositor.h"

#include <cstring>

#include "gpi/pel_fill.h"
#include "gpi/pool.h"

namespace pm::win {

namespace {

constexpr size_t kMaxDamageRects = 16;  // more are composed as their bounding box

}  // namespace

void CopyScaled(const PelView& to, const RECTL& area, const Surface& from, POINTL at, LONG scale) {
    const int bpp = BytesPerPel(to.Format());
    const size_t bytes = size_t(area.xRight - area.xLeft) * bpp;
    for (LONG y = area.yBottom; y < area.yTop; ++y) {
        uint8_t* out = to.Row(y) + size_t(area.xLeft) * bpp;
        const uint8_t* row = from.Row((y - at.y) / scale);
        if (scale == 1) {
            std::memcpy(out, row + size_t(area.xLeft - at.x) * bpp, bytes);
            continue;
        }
        // Pel-doubled (or more): every pel takes the one of `from` it lies in.
        for (LONG x = area.xLeft; x < area.xRight; ++x, out += bpp)
            std::memcpy(out, row + size_t((x - at.x) / scale) * bpp, size_t(bpp));
    }
}

void Composer::Compose(const PelView& screen, std::span<const Layer> layers, const RECTL& rect, uint32_t desktopPel) {
    screen_ = screen;
    layers_ = layers;
    desktop_ = desktopPel;
    // Clipping to the screen here keeps the row and column offsets in Part inside the frame's
    // memory.
    Part(Intersect(rect, RECTL{0, 0, screen.Width(), screen.Height()}), 0);
}

// Copies the part of r that layer 'from' (or one behind it) covers, row by
// row from the front-most surface; what no surface covers shows the desktop.
void Composer::Part(const RECTL& r, size_t from) {
    if (IsEmpty(r)) return;
    const int bpp = BytesPerPel(screen_.Format());
    for (size_t i = from; i < layers_.size(); ++i) {
        const Layer& l = layers_[i];
        const LONG s = l.scale;
        const RECTL area{l.x, l.y, l.x + l.surface->Width() * s, l.y + l.surface->Height() * s};
        const RECTL c = Intersect(r, area);
        if (IsEmpty(c)) continue;
        const size_t bytes = size_t(c.xRight - c.xLeft) * bpp;
        gpi::ForEachBand(c.yBottom, c.yTop, bytes * size_t(c.yTop - c.yBottom), [&](int32_t y0, int32_t y1) {
            CopyScaled(screen_, RECTL{c.xLeft, y0, c.xRight, y1}, *l.surface, POINTL{l.x, l.y}, s);
        });
        Part(RECTL{r.xLeft, r.yBottom, r.xRight, c.yBottom}, i + 1);
        Part(RECTL{r.xLeft, c.yTop, r.xRight, r.yTop}, i + 1);
        Part(RECTL{r.xLeft, c.yBottom, c.xLeft, c.yTop}, i + 1);
        Part(RECTL{c.xRight, c.yBottom, r.xRight, c.yTop}, i + 1);
        return;
    }
    for (LONG y = r.yBottom; y < r.yTop; ++y)
        gpi::FillPels(screen_.Row(y) + size_t(r.xLeft) * bpp, screen_.Format(), size_t(r.xRight - r.xLeft), desktop_);
}

// True means the old contents are gone, so the window must be painted anew; an unchanged size and
// format keeps them. An empty window has no surface, and neither has one whose allocation failed.
bool AllocateBacking(Window& w) {
    if (w.cx <= 0 || w.cy <= 0) {
        const bool had = w.backing != nullptr;
        w.backing.reset();
        return had;
    }
    const PixelFormat f = ScreenFormat();
    if (w.backing && w.backing->Width() == w.cx && w.backing->Height() == w.cy && w.backing->Format() == f)
        return false;
    // A space still open on the old surface keeps it alive and draws where nobody looks.
    auto fresh = std::make_shared<Surface>(w.cx, w.cy, f);
    if (fresh->Valid()) std::memset(fresh->Data(), 0, fresh->SizeBytes());
    w.backing = fresh->Valid() ? std::move(fresh) : nullptr;
    return true;
}

bool HasDamage(const Held& lock) { return !lock->screen.damage.empty(); }

void DamageScreen(const Held& lock, RECTL r) {
    auto d = display::Current();
    if (!d) return;
    r = Intersect(r, RECTL{0, 0, d->Width(), d->Height()});
    if (IsEmpty(r)) return;
    std::vector<RECTL>& damage = lock->screen.damage;
    // Overlapping damage is merged, so no pel is composed twice.
    for (bool merged = true; merged;) {
        merged = false;
        // Each merge starts the scan over, because the grown r can reach rectangles already passed
        // and erase ends the iterator's use. For example (10,0,20,12) misses (0,0,5,5), but merged
        // with (0,10,12,20) it becomes (0,0,20,20) and takes that in too.
        for (auto it = damage.begin(); it != damage.end(); ++it) {
            if (Touch(*it, r)) {
                r = Union(r, *it);
                damage.erase(it);
                merged = true;
                break;
            }
        }
    }
    damage.push_back(r);
    BoundIfMoreThan(damage, kMaxDamageRects);
    // The queue serving the display may be waiting for input: it must compose.
    if (Queue* pump = FindQueue(lock, lock->pump); pump && pump->thread != std::this_thread::get_id())
        NotifyQueue(lock, *pump);
}

void DamageWindow(const Held& lock, HWND hwnd) {
    Window* w = FindQuiet(lock, hwnd);
    if (!w || !IsTopLevel(*w)) return;
    DamageScreen(lock, w->InParent());
}

void SyncDisplay(const Held& lock) {
    ScreenState& s = lock->screen;
    const uint64_t generation = display::Generation();
    if (generation == s.generation) return;
    auto d = display::Current();
    if (!d) return;
    s.generation = generation;
    s.damage.clear();
    const LONG scale = OutputScale();
    std::vector<HWND> windows = lock->desktop;
    for (size_t i = 0; i < windows.size(); ++i) {
        Window* w = FindQuiet(lock, windows[i]);
        if (!w) continue;
        windows.insert(windows.end(), w->children.begin(), w->children.end());
        if (w->magnified) w->scale = scale;
        if ((IsTopLevel(*w) || w->magnified) && AllocateBacking(*w)) InvalidateLocked(lock, windows[i], nullptr, true);
    }
    DamageScreen(lock, RECTL{0, 0, d->Width(), d->Height()});
}

bool PresentDamage(Held& lock, display::Display& d) {
    SyncDisplay(lock);
    if (lock->screen.damage.empty()) return false;
    // This frame's damage; what is damaged meanwhile waits for the next.
    std::vector<RECTL> damage;
    damage.swap(lock->screen.damage);
    lock.Unlock();
    const PelView screen = d.BeginFrame(damage);
    lock.Relock();
    // No memory to compose into: the display is lost and says so itself.
    if (!screen.Valid() || screen.Width() != d.Width() || screen.Height() != d.Height() ||
        screen.Format() != d.Format())
        return true;
    std::vector<Layer> layers;
    for (HWND h : lock->desktop) {
        Window* w = FindQuiet(lock, h);
        if (!w || !IsShown(lock, h) || !w->backing || w->backing->Format() != screen.Format()) continue;
        layers.push_back(Layer{w->backing.get(), w->x, w->y, w->scale});
    }
    Composer composer;
    const uint32_t desktop = PelFromRgb(screen.Format(), kDesktopRgb);
    for (const RECTL& r : damage) composer.Compose(screen, layers, r, desktop);
    lock.Unlock();
    d.Present(damage);
    lock.Relock();
    return true;
}

}  // namespace pm::win
