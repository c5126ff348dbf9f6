#include <algorithm>
#include <set>

#include "canvas_fixture.h"

namespace render_test {
namespace {

// Grid line positions: 0, step, ... up to limit; a step of 0 leaves the line at 0.
std::vector<LONG> Lines(LONG step, LONG limit) { return step == 0 ? std::vector<LONG>{0} : Multiples(step, limit); }

std::vector<LONG> WithOutline(std::vector<LONG> lines, LONG outline, bool closed) {
    if (closed && outline > 0 && !std::count(lines.begin(), lines.end(), outline)) {
        lines.push_back(outline);
        std::sort(lines.begin(), lines.end());
    }
    return lines;
}

uint32_t BackgroundRgb(LONG index) {
    const uint32_t table[] = {kBlack, kWhite, kRed, kGreen, kBlue};
    return table[index];
}
uint32_t PatternRgb(LONG background) { return background == 0 ? kWhite : kBlack; }

struct GridCase {
    LONG cx, cy, pattern, background;
    LONG columnStep, rowStep;
    size_t columns, rows;
};

class GridTest : public CanvasTest, public ::testing::WithParamInterface<GridCase> {};

// Every pel of the screen area is either on a grid line or the outline in
// the pattern colour, or keeps the background; the margin is never drawn.
TEST_P(GridTest, LinesOutlineAndNothingElse) {
    const GridCase& c = GetParam();
    Draw(c.cx, c.cy, c.background, c.pattern);
    ASSERT_FALSE(HasFatalFailure());
    uint32_t fg = PatternRgb(c.background), bg = BackgroundRgb(c.background);

    std::vector<LONG> columns = Lines(c.columnStep, c.cx), rows = Lines(c.rowStep, c.cy);
    EXPECT_EQ(columns.size(), c.columns);
    EXPECT_EQ(rows.size(), c.rows);
    // The outline's last column (row) runs full length too when a line at
    // cyScreen (cxScreen) closes it.
    EXPECT_EQ(FullColumns(fg), WithOutline(columns, c.cx - 1, rows.back() == c.cy));
    EXPECT_EQ(FullRows(fg), WithOutline(rows, c.cy - 1, columns.back() == c.cx));

    std::set<LONG> onColumn(columns.begin(), columns.end()), onRow(rows.begin(), rows.end());
    for (LONG y = 0; y <= c.cy; ++y)
        for (LONG x = 0; x <= c.cx; ++x) {
            bool drawn = onColumn.count(x) || onRow.count(y) || OnOutline(x, y);
            ASSERT_EQ(At(x, y), drawn ? fg : bg) << "pel " << x << ", " << y;
        }
    ExpectMarginUntouched();
}

INSTANTIATE_TEST_SUITE_P(
    Screens, GridTest,
    ::testing::Values(
        // cx, cy, pattern, background, column step, row step, column lines, row lines
        GridCase{640, 480, 1, 0, 16, 16, 41, 31}, GridCase{640, 480, 2, 2, 32, 32, 21, 16},
        GridCase{800, 600, 1, 1, 20, 20, 41, 31}, GridCase{1600, 1200, 2, 3, 80, 80, 21, 16},
        GridCase{1024, 768, 1, 1, 32, 32, 33, 25}, GridCase{1024, 768, 2, 3, 64, 64, 17, 13},
        GridCase{1152, 864, 1, 4, 36, 36, 33, 25}, GridCase{1280, 1024, 1, 4, 32, 32, 41, 33},
        GridCase{1280, 1024, 2, 0, 64, 64, 21, 17}, GridCase{1360, 768, 1, 0, 45, 38, 31, 21},
        GridCase{1360, 768, 2, 2, 90, 76, 16, 11}, GridCase{1024, 600, 1, 0, 32, 25, 33, 25},
        GridCase{1024, 600, 2, 0, 64, 50, 17, 13},
        // spacing below one pel: only the line at 0
        GridCase{10, 10, 1, 0, 0, 0, 1, 1}, GridCase{1, 1, 2, 2, 0, 0, 1, 1},
        // the 16-bit position after the last line wraps past 32767
        GridCase{32767, 20, 2, 0, 2184, 2, 16, 11}, GridCase{20, 32767, 1, 1, 0, 1638, 1, 21}),
    [](const ::testing::TestParamInfo<GridCase>& info) {
        const GridCase& c = info.param;
        return std::to_string(c.cx) + "x" + std::to_string(c.cy) + (c.pattern == 1 ? "_fine" : "_coarse");
    });

struct CircleCase {
    LONG cx, cy, background;
    LONG firstMultiplier;
    size_t circles;
    LONG smallestRadius;
};

class CirclesTest : public CanvasTest, public ::testing::WithParamInterface<CircleCase> {
protected:
    // Offsets from the centre, one pel beside an axis, that hold the pattern colour.
    std::vector<LONG> RingOffsets(LONG dx, LONG dy, LONG sx, LONG sy, LONG limit, uint32_t fg) const {
        LONG x0 = record.cxScreen / 2, y0 = record.cyScreen / 2;
        std::vector<LONG> hits;
        for (LONG d = 1; d <= limit; ++d)
            if (At(x0 + d * dx + sx, y0 + d * dy + sy) == fg) hits.push_back(d);
        return hits;
    }
};

// Rings of radius 5n for n = cy/10, cy/10 - 2, ... > 0 around the centre,
// the centre cross across the whole screen area, and the outline.
TEST_P(CirclesTest, RingsCrossAndOutline) {
    const CircleCase& c = GetParam();
    Draw(c.cx, c.cy, c.background, 3);
    ASSERT_FALSE(HasFatalFailure());
    uint32_t fg = PatternRgb(c.background);
    LONG x0 = c.cx / 2, y0 = c.cy / 2;

    std::vector<LONG> radii;
    for (LONG n = c.firstMultiplier; n > 0; n -= 2) radii.insert(radii.begin(), 5 * n);
    ASSERT_EQ(radii.size(), c.circles);
    EXPECT_EQ(radii.front(), c.smallestRadius);
    auto upTo = [&](LONG limit) {
        std::vector<LONG> v;
        for (LONG r : radii)
            if (r <= limit) v.push_back(r);
        return v;
    };

    EXPECT_EQ(FullRows(fg), std::vector<LONG>{y0});
    EXPECT_EQ(FullColumns(fg), std::vector<LONG>{x0});
    LONG right = c.cx - 2 - x0, left = x0 - 1, up = c.cy - 2 - y0, down = y0 - 1;  // inside the outline
    EXPECT_EQ(RingOffsets(1, 0, 0, 1, right, fg), upTo(right)) << "right, above the axis";
    EXPECT_EQ(RingOffsets(-1, 0, 0, -1, left, fg), upTo(left)) << "left, below the axis";
    EXPECT_EQ(RingOffsets(0, 1, 1, 0, up, fg), upTo(up)) << "up, right of the axis";
    EXPECT_EQ(RingOffsets(0, -1, -1, 0, down, fg), upTo(down)) << "down, left of the axis";
    for (LONG x = 0; x < c.cx; ++x) EXPECT_EQ(At(x, c.cy - 1), fg) << "outline top, x " << x;
    for (LONG y = 0; y < c.cy; ++y) EXPECT_EQ(At(c.cx - 1, y), fg) << "outline right, y " << y;
    ExpectMarginUntouched();
}

INSTANTIATE_TEST_SUITE_P(Screens, CirclesTest,
                         ::testing::Values(
                             // cx, cy, background, first multiplier, circles, smallest radius
                             CircleCase{640, 480, 0, 48, 24, 10}, CircleCase{1024, 768, 4, 76, 38, 10},
                             CircleCase{640, 350, 1, 35, 18, 5}),
                         [](const ::testing::TestParamInfo<CircleCase>& info) {
                             return std::to_string(info.param.cx) + "x" + std::to_string(info.param.cy);
                         });

// cy / 10 is 0: no ring, the cross and the outline alone.
TEST_F(CanvasTest, CirclesWithoutRingsDrawOnlyCrossAndOutline) {
    Draw(100, 9, 2, 3);
    for (LONG y = 0; y <= 9; ++y)
        for (LONG x = 0; x <= 100; ++x) {
            bool drawn = x == 50 || y == 4 || OnOutline(x, y);
            ASSERT_EQ(At(x, y), drawn ? kBlack : kRed) << "pel " << x << ", " << y;
        }
}

}  // namespace
}  // namespace render_test
