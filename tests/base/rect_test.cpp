#include "base/rect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// More rectangles than allowed become one that covers each of them and
// reaches no farther; an empty one pulls it nowhere.
TEST(Rect, ManyRectanglesBecomeTheirBoundingBox) {
    std::vector<RECTL> rects;
    for (LONG i = 0; i < 16; ++i) rects.push_back(RECTL{10 + 3 * i, 20 + i, 12 + 3 * i, 22 + i});
    const std::vector<RECTL> sixteen = rects;
    pm::BoundIfMoreThan(rects, 16);
    EXPECT_EQ(rects.size(), 16u);
    EXPECT_TRUE(std::equal(rects.begin(), rects.end(), sixteen.begin(), [](const RECTL& a, const RECTL& b) {
        return a.xLeft == b.xLeft && a.yBottom == b.yBottom && a.xRight == b.xRight && a.yTop == b.yTop;
    })) << "as many as allowed stay as they are";

    rects.push_back(RECTL{0, 0, 0, 0});
    pm::BoundIfMoreThan(rects, 16);
    ASSERT_EQ(rects.size(), 1u);
    const RECTL box = rects[0];
    EXPECT_EQ(box.xLeft, 10);
    EXPECT_EQ(box.yBottom, 20);
    EXPECT_EQ(box.xRight, 12 + 3 * 15);
    EXPECT_EQ(box.yTop, 22 + 15);
}

}  // namespace
