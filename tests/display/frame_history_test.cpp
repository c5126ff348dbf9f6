#include "display/frame_history.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace pm::display {
namespace {

// A screen of numbered pels that frames change in random rectangles, shown
// from two or three buffers in turn as a compositor lets them go: each
// buffer, composed with its frame's damage as the history completes it,
// must then hold the whole screen, and the damage must not grow to all of
// it when frames are small.
struct Model {
    static constexpr LONG kW = 16, kH = 12;
    std::vector<int> screen = std::vector<int>(kW * kH, 0);
    std::vector<std::vector<int>> buffers;
    explicit Model(size_t n) : buffers(n, std::vector<int>(kW * kH, -1)) {}

    void Change(const RECTL& r, int value) {
        for (LONG y = r.yBottom; y < r.yTop; ++y)
            for (LONG x = r.xLeft; x < r.xRight; ++x) screen[size_t(y * kW + x)] = value;
    }
    void Compose(size_t b, const std::vector<RECTL>& damage) {
        for (const RECTL& r : damage)
            for (LONG y = std::max<LONG>(r.yBottom, 0); y < std::min(r.yTop, kH); ++y)
                for (LONG x = std::max<LONG>(r.xLeft, 0); x < std::min(r.xRight, kW); ++x)
                    buffers[b][size_t(y * kW + x)] = screen[size_t(y * kW + x)];
    }
};

TEST(FrameHistory, EveryBufferShownHoldsTheWholeScreen) {
    for (size_t count : {size_t(1), size_t(2), size_t(3)}) {
        SCOPED_TRACE(count);
        std::mt19937 random(7);
        Model m(count);
        FrameHistory history(count, RECTL{0, 0, Model::kW, Model::kH});
        size_t fullFrames = 0;
        for (int frame = 1; frame <= 400; ++frame) {
            const LONG x = LONG(random() % Model::kW), y = LONG(random() % Model::kH);
            const RECTL r{x, y, std::min(Model::kW, x + 1 + LONG(random() % 4)), std::min(Model::kH, y + 1 + LONG(random() % 3))};
            m.Change(r, frame);
            const size_t b = random() % count;  // whichever the compositor let go
            std::vector<RECTL> damage{r};
            history.Begin(b, damage);
            m.Compose(b, damage);
            history.Shown();
            ASSERT_EQ(m.buffers[b], m.screen) << "frame " << frame << " in buffer " << b;
            for (const RECTL& d : damage) fullFrames += d.xLeft == 0 && d.yBottom == 0 && d.xRight == Model::kW && d.yTop == Model::kH;
        }
        EXPECT_LE(fullFrames, count + 20) << "small frames stay small once every buffer was drawn";
    }
}

}  // namespace
}  // namespace pm::display
