/*
 * Checks when windows are asked to paint and what the composed screen then shows. A test changes a
 * window, calls Pump to let due paints run, and looks at the logged messages, at the update
 * rectangles noted by a probe procedure, or at single screen pels. Moving and restacking must
 * change the screen with no paint at all. Coordinates count from the bottom left, and a
 * rectangle's right and top edges lie outside it.
 */
#include "win_fixture.h"

using namespace wintest;

namespace {

class Paint : public WinTest {};

constexpr uint32_t kDesktop = 0x008080;

std::vector<RECTL> updates;
// Notes the rectangle that WinBeginPaint hands out and draws nothing. Beginning the paint also
// validates the window; without that the same area would stay due and WM_PAINT would come again.
MRESULT UpdateProbe(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg == WM_PAINT) {
        RECTL r;
        HPS hps = WinBeginPaint(hwnd, 0, &r);
        updates.push_back(r);
        WinEndPaint(hps);
        return nullptr;
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

TEST_F(Paint, InvalidAreasMergeIntoOnePaintOfTheirUnion) {
    ASSERT_TRUE(WinRegisterClass(hab, "Probe", UpdateProbe, 0, 0));
    HWND w = WinCreateWindow(HWND_DESKTOP, "Probe", "", WS_VISIBLE, 0, 0, 100, 80, 0, HWND_TOP, 0, nullptr,
                             nullptr);
    // Lets the paint due from creation run first, so the list starts with what the test itself
    // invalidates.
    Pump();
    updates.clear();
    RECTL a{10, 10, 20, 20}, b{50, 5, 60, 15}, outside{90, 70, 200, 300};
    WinInvalidateRect(w, &a, FALSE);
    WinInvalidateRect(w, &b, FALSE);
    WinInvalidateRect(w, &outside, FALSE);  // clipped to the window
    Pump();
    ASSERT_EQ(updates.size(), 1u);
    // Union of the three: the smallest left is 10, the lowest bottom is 5 from b, and the right
    // and top of outside are cut from 200 and 300 to the window's 100 and 80.
    EXPECT_EQ(updates[0].xLeft, 10);
    EXPECT_EQ(updates[0].yBottom, 5);
    EXPECT_EQ(updates[0].xRight, 100);
    EXPECT_EQ(updates[0].yTop, 80);
    updates.clear();
    WinInvalidateRect(w, nullptr, FALSE);
    WinValidateRect(w, nullptr, FALSE);
    Pump();
    EXPECT_TRUE(updates.empty());
    WinDestroyWindow(w);
}

TEST_F(Paint, ParentsPaintBeforeChildrenAndAChildStaysInsideItself) {
    HWND parent = Make(HWND_DESKTOP, 20, 20, 100, 100, 0x0000FF);
    // The child paints far beyond itself; only its own 20 x 20 pels change.
    ASSERT_TRUE(WinRegisterClass(hab, "Spill", [](HWND h, ULONG m, MPARAM a, MPARAM b) -> MRESULT {
        if (m != WM_PAINT) return WinDefWindowProc(h, m, a, b);
        HPS hps = WinBeginPaint(h, 0, nullptr);
        // Switches the presentation space to RGB values, so 0xFF0000 below is a colour and not a
        // table index.
        GpiCreateLogColorTable(hps, 0, LCOLF_RGB, 0, 0, nullptr);
        RECTL huge{-1000, -1000, 1000, 1000};
        WinFillRect(hps, &huge, 0xFF0000);
        WinEndPaint(hps);
        Recorder(h, m, a, b);  // logs it (and paints nothing more: nothing is invalid now)
        return nullptr;
    }, 0, 4));
    HWND child = WinCreateWindow(parent, "Spill", "", WS_VISIBLE, 10, 10, 20, 20, 0, HWND_TOP, 0, nullptr, nullptr);
    ASSERT_NE(child, 0u);
    Pump();
    auto paints = LogOf(WM_PAINT);
    ASSERT_GE(paints.size(), 2u);
    EXPECT_EQ(paints.front().hwnd, parent);
    EXPECT_EQ(paints.back().hwnd, child);
    // 20 + 10 puts the child at 30, and its 20 pels reach up to 49, so 29 and 50 belong to the
    // parent.
    EXPECT_EQ(ScreenAt(30, 30), 0xFF0000u);  // child's corner on screen
    EXPECT_EQ(ScreenAt(49, 49), 0xFF0000u);
    EXPECT_EQ(ScreenAt(50, 50), 0x0000FFu);  // just outside it: the parent
    EXPECT_EQ(ScreenAt(29, 29), 0x0000FFu);
    EXPECT_EQ(ScreenAt(19, 19), kDesktop);
    WinDestroyWindow(parent);
}

TEST_F(Paint, MovingRecomposesWithoutPainting) {
    HWND w = Make(HWND_DESKTOP, 10, 10, 30, 20, 0x00FF00);
    Pump();
    EXPECT_EQ(ScreenAt(10, 10), 0x00FF00u);
    ClearLog();
    ASSERT_TRUE(WinSetWindowPos(w, 0, 100, 60, 0, 0, SWP_MOVE));
    Pump();
    EXPECT_TRUE(LogOf(WM_PAINT).empty());
    EXPECT_EQ(ScreenAt(10, 10), kDesktop);
    EXPECT_EQ(ScreenAt(100, 60), 0x00FF00u);
    EXPECT_EQ(ScreenAt(129, 79), 0x00FF00u);
    EXPECT_EQ(ScreenAt(130, 80), kDesktop);
    // Half off the screen is fine too.
    ASSERT_TRUE(WinSetWindowPos(w, 0, -15, kHeight - 10, 0, 0, SWP_MOVE));
    Pump();
    EXPECT_TRUE(LogOf(WM_PAINT).empty());
    // With the left edge at -15, the 30 pels end at 14, and column 15 is free again.
    EXPECT_EQ(ScreenAt(0, kHeight - 1), 0x00FF00u);
    EXPECT_EQ(ScreenAt(15, kHeight - 1), kDesktop);
    WinDestroyWindow(w);
}

TEST_F(Paint, ZOrderDecidesTheOverlapAndStaysWithoutZOrderFlag) {
    HWND back = Make(HWND_DESKTOP, 0, 0, 50, 50, 0xFF0000);
    HWND front = Make(HWND_DESKTOP, 25, 25, 50, 50, 0x0000FF);
    Pump();
    EXPECT_EQ(ScreenAt(30, 30), 0x0000FFu);
    ClearLog();
    // Moving and activating without SWP_ZORDER keeps the stacking.
    WinSetWindowPos(back, HWND_TOP, 1, 1, 0, 0, SWP_MOVE | SWP_ACTIVATE);
    Pump();
    EXPECT_EQ(ScreenAt(30, 30), 0x0000FFu);
    // The zero position is ignored here, as SWP_MOVE is not set: the window stays at 1, 1 and just
    // changes its place in the stack.
    WinSetWindowPos(back, HWND_TOP, 0, 0, 0, 0, SWP_ZORDER);
    Pump();
    EXPECT_EQ(ScreenAt(30, 30), 0xFF0000u);
    // 60, 60 is past the back window's edge but inside the front one, which reaches to 74.
    EXPECT_EQ(ScreenAt(60, 60), 0x0000FFu);
    EXPECT_TRUE(LogOf(WM_PAINT).empty());
    EXPECT_EQ(WinQueryWindow(front, QW_PREV), back);
    WinSetWindowPos(back, HWND_BOTTOM, 0, 0, 0, 0, SWP_ZORDER);
    Pump();
    EXPECT_EQ(ScreenAt(30, 30), 0x0000FFu);
    WinDestroyWindow(back);
    WinDestroyWindow(front);
}

TEST_F(Paint, HiddenAndMinimisedWindowsNeitherPaintNorShow) {
    // Style 0 leaves out WS_VISIBLE, so no paint is due until the window is shown.
    HWND w = Make(HWND_DESKTOP, 0, 0, 40, 40, 0xFFFFFF, 0);
    Pump();
    EXPECT_TRUE(LogOf(WM_PAINT).empty());
    EXPECT_EQ(ScreenAt(5, 5), kDesktop);
    WinShowWindow(w, TRUE);
    Pump();
    EXPECT_EQ(LogOf(WM_PAINT).size(), 1u);
    EXPECT_EQ(ScreenAt(5, 5), 0xFFFFFFu);
    WinSetWindowPos(w, 0, 0, 0, 0, 0, SWP_MINIMIZE);
    Pump();
    EXPECT_EQ(ScreenAt(5, 5), kDesktop);
    WinSetWindowPos(w, 0, 0, 0, 0, 0, SWP_RESTORE);
    Pump();
    EXPECT_EQ(ScreenAt(5, 5), 0xFFFFFFu);
    WinDestroyWindow(w);
    Pump();
    EXPECT_EQ(ScreenAt(5, 5), kDesktop);
}

TEST_F(Paint, SizeRedrawClassRepaintsOnSizeOnly) {
    ASSERT_TRUE(WinRegisterClass(hab, "Redraw", Recorder, CS_SIZEREDRAW, 4));
    HWND top = Make(HWND_DESKTOP, 0, 0, 100, 100, 0);
    HWND w = WinCreateWindow(top, "Redraw", "", WS_VISIBLE, 0, 0, 10, 10, 0, HWND_TOP, 0, nullptr, nullptr);
    Pump();
    ClearLog();
    WinSetWindowPos(w, 0, 0, 0, 30, 30, SWP_SIZE);
    Pump();
    auto paints = LogOf(WM_PAINT);
    ASSERT_FALSE(paints.empty());
    EXPECT_EQ(paints.back().hwnd, w);
    auto sizes = LogOf(WM_SIZE);
    ASSERT_EQ(sizes.size(), 1u);
    // mp2 holds the new size and mp1 the old one, with the width in the low half.
    EXPECT_EQ(SHORT1FROMMP(sizes[0].mp2), 30);
    EXPECT_EQ(SHORT1FROMMP(sizes[0].mp1), 10);
    WinDestroyWindow(top);
}

// Validating part of an invalid window takes exactly that part off its
// update rectangle where a whole band goes, and leaves it as it is where not.
TEST_F(Paint, ValidationTakesOffWholeBandsExactly) {
    ASSERT_TRUE(WinRegisterClass(hab, "Probe", UpdateProbe, 0, 0));
    HWND w = WinCreateWindow(HWND_DESKTOP, "Probe", "", WS_VISIBLE, 0, 0, 100, 80, 0, HWND_TOP, 0, nullptr,
                             nullptr);
    // A band goes when the validated part spans the full width or height and touches an edge:
    // taking 0 to 30 off the bottom leaves 30 to 80. The block in the middle would leave a hole,
    // which one rectangle can't describe, so the whole window stays due. The part from -5 to 105
    // counts as full width though it overshoots, and takes off one row.
    struct Case {
        RECTL valid, left;  // validated; what the next paint gets
    } cases[] = {
        {{0, 0, 100, 30}, {0, 30, 100, 80}},  {{0, 50, 100, 80}, {0, 0, 100, 50}},
        {{0, 0, 40, 80}, {40, 0, 100, 80}},   {{60, 0, 100, 80}, {0, 0, 60, 80}},
        {{20, 20, 60, 60}, {0, 0, 100, 80}},  {{-5, -5, 105, 1}, {0, 1, 100, 80}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.valid.xLeft << "," << c.valid.yBottom << " " << c.valid.xRight << ","
                                        << c.valid.yTop);
        Pump();
        updates.clear();
        WinInvalidateRect(w, nullptr, FALSE);
        WinValidateRect(w, &c.valid, FALSE);
        Pump();
        ASSERT_EQ(updates.size(), 1u);
        EXPECT_EQ(updates[0].xLeft, c.left.xLeft);
        EXPECT_EQ(updates[0].yBottom, c.left.yBottom);
        EXPECT_EQ(updates[0].xRight, c.left.xRight);
        EXPECT_EQ(updates[0].yTop, c.left.yTop);
    }
    WinDestroyWindow(w);
}

// Enabling or disabling changes no pel of a window that does not show its
// state, nor of its children: nothing is painted.
TEST_F(Paint, EnablingRepaintsNothingByItself) {
    HWND top = Make(HWND_DESKTOP, 0, 0, 100, 100, 0x0000FF);
    Make(top, 10, 10, 20, 20, 0x00FF00);
    Pump();
    ClearLog();
    ASSERT_TRUE(WinEnableWindow(top, FALSE));
    // The loop runs while the window is still disabled, so a paint caused by that state alone
    // would show too.
    Pump();
    ASSERT_TRUE(WinEnableWindow(top, TRUE));
    Pump();
    EXPECT_TRUE(LogOf(WM_PAINT).empty());
    // One per change and none from the child, which logs its messages as well.
    ASSERT_EQ(LogOf(WM_ENABLE).size(), 2u);
    EXPECT_EQ(LogOf(WM_ENABLE)[0].hwnd, top);
    WinDestroyWindow(top);
}

}  // namespace
