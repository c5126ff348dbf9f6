/*
 * Checks which area DisplayUpdates marks for repainting, using a real window on a headless 200 x
 * 100 display. The window procedure records the rectangle of each WM_PAINT in painted; a test
 * calls DisplayUpdates, lets Pump deliver the waiting messages and then reads the record.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/prgdata.h"
#include "display/headless/headless.h"
#include "render/render.h"

namespace {

std::vector<RECTL> painted;

MRESULT PaintRecorder(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg == WM_PAINT) {
        RECTL rcl;
        // WinBeginPaint fills rcl with the area that needs painting, and that is what the tests
        // compare.
        HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &rcl);
        painted.push_back(rcl);
        WinEndPaint(hps);
        return nullptr;
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

class DisplayUpdatesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(pm::display::InstallHeadless(200, 100, pm::PixelFormat::Xrgb8888), nullptr);
        hab = WinInitialize(0);
        hmq = WinCreateMsgQueue(hab, 0);
        ASSERT_TRUE(WinRegisterClass(hab, "RenderTestClient", PaintRecorder, 0, 0));
        hwndc1 = WinCreateWindow(HWND_DESKTOP, "RenderTestClient", "", WS_VISIBLE, 0, 0, 200, 100, NULLHANDLE,
                                 HWND_TOP, 1, nullptr, nullptr);
        ASSERT_NE(hwndc1, NULLHANDLE);
        // Creating a visible window can bring a paint of its own, which is delivered and forgotten
        // before a test starts counting.
        Pump();
        painted.clear();
    }
    void TearDown() override {
        WinDestroyWindow(hwndc1);
        hwndc1 = NULLHANDLE;
        WinDestroyMsgQueue(hmq);
        WinTerminate(hab);
        pm::display::Install(nullptr);
    }
    void Pump() {
        QMSG qmsg;
        while (WinPeekMsg(hab, &qmsg, NULLHANDLE, 0, 0, PM_REMOVE)) WinDispatchMsg(hab, &qmsg);
    }
    HAB hab = 0;
    HMQ hmq = 0;
};

TEST_F(DisplayUpdatesTest, MarksWholeClientOrJustTheRectangle) {
    EXPECT_TRUE(DisplayUpdates(nullptr));
    Pump();
    ASSERT_EQ(painted.size(), 1u);
    EXPECT_EQ(painted[0].xLeft, 0);
    EXPECT_EQ(painted[0].yBottom, 0);
    EXPECT_EQ(painted[0].xRight, 200);
    EXPECT_EQ(painted[0].yTop, 100);

    painted.clear();
    RECTL rcl = {10, 20, 30, 40};
    EXPECT_TRUE(DisplayUpdates(&rcl));
    Pump();
    ASSERT_EQ(painted.size(), 1u);
    EXPECT_EQ(painted[0].xLeft, 10);
    EXPECT_EQ(painted[0].yBottom, 20);
    EXPECT_EQ(painted[0].xRight, 30);
    EXPECT_EQ(painted[0].yTop, 40);
    // The caller's rectangle must come back unchanged.
    EXPECT_EQ(rcl.xLeft, 10);
    EXPECT_EQ(rcl.yTop, 40);
}

}  // namespace
