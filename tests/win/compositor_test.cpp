// The screen composed from a window larger than 16 MiB, whose rows are
// copied in bands by several threads: every row from the right source row,
// the desktop around it.
#include <gtest/gtest.h>

#include "win/compositor.h"

namespace {

TEST(Compose, LargeWindowCopiedInBands) {
    using pm::PixelFormat;
    pm::Surface screen(4200, 1203, PixelFormat::Xrgb8888), window(4096, 1111, PixelFormat::Xrgb8888);
    ASSERT_TRUE(screen.Valid() && window.Valid());
    for (int32_t y = 0; y < window.Height(); ++y) {
        auto* row = reinterpret_cast<uint32_t*>(window.Row(y));
        for (int32_t x = 0; x < window.Width(); ++x) row[x] = uint32_t(y) << 12 | uint32_t(x);
    }
    const pm::win::Layer layers[] = {{&window, 50, 40}};
    const uint32_t desktop = 0x008080;
    pm::win::Composer().Compose(screen.View(), layers, RECTL{0, 0, screen.Width(), screen.Height()}, desktop);

    LONG wrong = 0;
    for (int32_t y = 0; y < screen.Height(); ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(screen.Row(y));
        const bool covered = y >= 40 && y < 40 + window.Height();
        for (int32_t x = 0; x < screen.Width(); ++x) {
            const bool inside = covered && x >= 50 && x < 50 + window.Width();
            const uint32_t want = inside ? uint32_t(y - 40) << 12 | uint32_t(x - 50) : desktop;
            wrong += row[x] != want;
        }
    }
    EXPECT_EQ(wrong, 0);
}

}  // namespace
