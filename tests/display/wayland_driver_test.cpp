// The native Wayland driver against a compositor of the tests' own: the
// output's current mode among several, frames that never touch a buffer the
// compositor still shows, a frame dropped for want of a buffer drawn once one
// is free, the pointer in screen pels, a held key repeated.
#include <linux/input-event-codes.h>
#include <wayland-client.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "display/wayland/wayland_display.h"
#include "fake_compositor.h"

namespace pm::display {
namespace {

using fake_wayland::Compositor;
using fake_wayland::Mode;

constexpr uint32_t kCurrent = WL_OUTPUT_MODE_CURRENT, kPreferred = WL_OUTPUT_MODE_PREFERRED;

std::unique_ptr<Display> Open(Compositor& c) {
    c.OfferConnection();
    std::vector<std::string> warnings;
    auto d = OpenWayland(0, "kaldovir", &warnings);
    EXPECT_TRUE(d) << d.Error().message;
    EXPECT_TRUE(warnings.empty()) << warnings.front();
    return d ? std::move(*d) : nullptr;
}

// The next event of a kind, skipping others; false when none comes within 5 s.
bool Next(Display& d, Event::Kind kind, Event& e) {
    while (d.WaitEvent(e, 5000))
        if (e.kind == kind) return true;
    return false;
}

// The output lists its current mode between others, and another one as the
// preferred: the screen is the current one.
TEST(WaylandDriver, TheScreenIsTheOutputsCurrentMode) {
    Compositor c({{800, 600, kPreferred}, {320, 200, kCurrent}, {640, 480, 0}});
    c.OfferConnection();
    auto listed = ListWaylandOutputs();
    ASSERT_TRUE(listed) << listed.Error().message;
    ASSERT_EQ(listed->size(), 1u);
    EXPECT_EQ((*listed)[0].width, 320);
    EXPECT_EQ((*listed)[0].height, 200);
    auto d = Open(c);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->Width(), 320);
    EXPECT_EQ(d->Height(), 200);
}

// The screen as the driver is given frames: rectangles of colours.
struct Frame {
    RECTL area;  // lower-left origin
    uint32_t rgb;
};

void Compose(Display& d, PelView v, std::vector<RECTL>& damage, const std::vector<uint32_t>& screen) {
    const LONG w = d.Width();
    for (const RECTL& r : damage)
        for (LONG y = r.yBottom; y < r.yTop; ++y)
            for (LONG x = r.xLeft; x < r.xRight; ++x)
                reinterpret_cast<uint32_t*>(v.Row(y))[x] = screen[size_t(d.Height() - 1 - y) * size_t(w) + size_t(x)];
}

// Frames of changing parts of the screen: each goes into a buffer the
// compositor has let go, brought up to date with what that buffer missed,
// so the compositor shows the whole screen as drawn so far and no buffer it
// still holds is drawn into.
TEST(WaylandDriver, FramesGoIntoFreeBuffersOnly) {
    Compositor c({{64, 48, kCurrent}});
    auto d = Open(c);
    ASSERT_TRUE(d);
    const LONG w = d->Width(), h = d->Height();
    std::vector<uint32_t> screen(size_t(w * h), 0);  // top-down, as the compositor shows it
    const Frame frames[] = {{{0, 0, 64, 48}, 0xFF0000}, {{0, 0, 32, 48}, 0x0000FF}, {{32, 0, 64, 24}, 0x00FF00},
                            {{10, 10, 20, 40}, 0xFFFFFF}, {{0, 40, 64, 48}, 0x808080}, {{40, 0, 50, 48}, 0x123456}};
    for (const Frame& f : frames) {
        SCOPED_TRACE(std::to_string(f.rgb));
        for (LONG y = f.area.yBottom; y < f.area.yTop; ++y)
            for (LONG x = f.area.xLeft; x < f.area.xRight; ++x) screen[size_t(h - 1 - y) * size_t(w) + size_t(x)] = f.rgb;
        std::vector<RECTL> damage{f.area};
        PelView v = d->BeginFrame(damage);
        ASSERT_TRUE(v.Valid());
        Compose(*d, v, damage, screen);
        d->Present(damage);
        d->Sync(Display::Until::Taken);
        int sw = 0, sh = 0;
        EXPECT_EQ(c.Shown(&sw, &sh), screen);
        EXPECT_EQ(sw, w);
        EXPECT_EQ(sh, h);
    }
    EXPECT_EQ(c.DrawnIntoWhileHeld(), 0);
}

// While the compositor holds every buffer a frame cannot be drawn; once it
// lets one go the driver asks for the whole screen again, so what changed
// meanwhile is shown without waiting for the next input.
TEST(WaylandDriver, AFrameDroppedForWantOfABufferIsDrawnOnceOneIsFree) {
    Compositor c({{64, 48, kCurrent}});
    auto d = Open(c);
    ASSERT_TRUE(d);
    const LONG w = d->Width(), h = d->Height();
    c.HoldBuffers();
    std::vector<uint32_t> screen(size_t(w * h), 0xFF0000);
    std::vector<RECTL> damage{{0, 0, w, h}};
    PelView v = d->BeginFrame(damage);
    ASSERT_TRUE(v.Valid()) << "one buffer is free";
    Compose(*d, v, damage, screen);
    d->Present(damage);
    d->Sync(Display::Until::Taken);

    std::fill(screen.begin(), screen.end(), 0x0000FF);
    damage = {{0, 0, w, h}};
    ASSERT_FALSE(d->BeginFrame(damage).Valid()) << "both buffers held";
    c.ReleaseAll();
    Event e;
    ASSERT_TRUE(Next(*d, Event::Kind::Repaint, e)) << "no call for the dropped frame";
    damage = {{0, 0, w, h}};
    v = d->BeginFrame(damage);
    ASSERT_TRUE(v.Valid());
    Compose(*d, v, damage, screen);
    d->Present(damage);
    d->Sync(Display::Until::Taken);
    EXPECT_EQ(c.Shown(), screen);
    EXPECT_EQ(c.DrawnIntoWhileHeld(), 0);
}

// Surface coordinates (logical units, top-down) become screen pels (origin
// lower-left), the corners included, at scale 1 and 2.
TEST(WaylandDriver, ThePointerInScreenPels) {
    struct Case {
        double x, y;  // on the surface
        LONG wantX, wantY;
    };
    struct Output {
        int scale;
        std::vector<Case> cases;
    } outputs[] = {
        {1, {{0, 0, 0, 47}, {63.9, 47.9, 63, 0}, {10.25, 20.75, 10, 27}}},
        {2, {{0, 0, 0, 47}, {31.9, 23.9, 63, 0}, {5.25, 10.5, 10, 26}}},
    };
    for (const Output& o : outputs) {
        SCOPED_TRACE("scale " + std::to_string(o.scale));
        Compositor c({{64, 48, kCurrent}}, o.scale);
        auto d = Open(c);
        ASSERT_TRUE(d);
        for (const Case& k : o.cases) {
            SCOPED_TRACE(std::to_string(k.x) + ", " + std::to_string(k.y));
            c.Pointer(k.x, k.y);
            Event e;
            ASSERT_TRUE(Next(*d, Event::Kind::Motion, e));
            EXPECT_EQ(e.x, k.wantX);
            EXPECT_EQ(e.y, k.wantY);
            c.Button(BTN_LEFT, true);
            ASSERT_TRUE(Next(*d, Event::Kind::Button, e));
            EXPECT_EQ(e.button, 1);
            EXPECT_TRUE(e.down);
            EXPECT_EQ(e.x, k.wantX);
            EXPECT_EQ(e.y, k.wantY);
            c.Button(BTN_LEFT, false);
            ASSERT_TRUE(Next(*d, Event::Kind::Button, e));
            EXPECT_FALSE(e.down);
        }
    }
}

// A held arrow key is repeated by the driver, as the compositor's rate and
// delay say, as presses of that key marked as repeats, until it is let go.
TEST(WaylandDriver, AHeldKeyRepeats) {
    Compositor c({{64, 48, kCurrent}});
    auto d = Open(c);
    ASSERT_TRUE(d);
    c.Keyboard(100, 20);
    c.Key(KEY_LEFT, true);
    Event e;
    ASSERT_TRUE(Next(*d, Event::Kind::Key, e));
    EXPECT_EQ(e.vk, VK_LEFT);
    EXPECT_TRUE(e.down);
    EXPECT_FALSE(e.repeat);
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(Next(*d, Event::Kind::Key, e)) << "no repeat";
        EXPECT_EQ(e.vk, VK_LEFT);
        EXPECT_TRUE(e.down);
        EXPECT_TRUE(e.repeat);
    }
    c.Key(KEY_LEFT, false);
    while (Next(*d, Event::Kind::Key, e) && e.down) EXPECT_EQ(e.vk, VK_LEFT);
    EXPECT_FALSE(e.down) << "no release";
    EXPECT_EQ(e.vk, VK_LEFT);
}

}  // namespace
}  // namespace pm::display
