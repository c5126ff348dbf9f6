// Stale handles after many create/destroy cycles: the table alone, and the
// calls that take window and presentation-space handles; what a lookup hands
// out stays alive while it is held.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "base/handle_table.h"
#include "gpi/gpi_fixture.h"
#include "pm.h"

namespace {

TEST(HandleTable, StaleHandleNeverNamesALaterObject) {
    pm::HandleTable<int> table(pm::HandleTag::Window);
    const ULONG first = table.Add(std::make_shared<int>(0));
    ASSERT_NE(first, 0u);
    table.Remove(first);
    // Enough cycles to wear the slot out: it is retired, and a fresh one serves.
    for (int i = 1; i <= 70000; ++i) {
        const ULONG h = table.Add(std::make_shared<int>(i));
        ASSERT_NE(h, 0u) << i;
        ASSERT_NE(h, first) << i;
        ASSERT_EQ(table.Get(first), nullptr) << i;
        ASSERT_EQ(*table.Get(h), i);
        table.Remove(h);
        ASSERT_EQ(table.Get(h), nullptr) << i;
    }
}

TEST(HandleTable, RemovedObjectLivesWhileAUserHoldsIt) {
    pm::HandleTable<std::string> table(pm::HandleTag::Ps);
    const ULONG h = table.Add(std::make_shared<std::string>("in use"));
    std::shared_ptr<std::string> held = table.Get(h);
    table.Remove(h);
    EXPECT_EQ(table.Get(h), nullptr);
    EXPECT_EQ(*held, "in use");
}

TEST(HandleTable, KindsNeverPassForEachOther) {
    pm::HandleTable<int> windows(pm::HandleTag::Window), spaces(pm::HandleTag::Ps);
    const ULONG w = windows.Add(std::make_shared<int>(1));
    spaces.Add(std::make_shared<int>(2));
    EXPECT_EQ(spaces.Get(w), nullptr);
    for (ULONG reserved : {ULONG(HWND_DESKTOP), ULONG(HWND_OBJECT), ULONG(HWND_TOP), ULONG(HWND_BOTTOM), ~ULONG(0)})
        EXPECT_NE(w, reserved);
}

// The stale handle of the first of many spaces is refused by every call, with
// the error the call documents.
TEST(StaleHandles, PresentationSpaceAfterManyCycles) {
    HDC hdc = DevOpenDC(NULLHANDLE, OD_MEMORY, "*", 0, nullptr, NULLHANDLE);
    SIZEL page{0, 0};
    const HPS stale = GpiCreatePS(NULLHANDLE, hdc, &page, PU_PELS | GPIA_ASSOC);
    ASSERT_NE(stale, NULLHANDLE);
    ASSERT_TRUE(GpiDestroyPS(stale));
    for (int i = 0; i < 1000; ++i) {
        HPS hps = GpiCreatePS(NULLHANDLE, hdc, &page, PU_PELS | GPIA_ASSOC);
        ASSERT_NE(hps, stale) << i;
        ASSERT_TRUE(GpiDestroyPS(hps));
    }
    WinGetLastError(NULLHANDLE);
    EXPECT_FALSE(GpiSetColor(stale, CLR_RED));
    EXPECT_EQ(ERRORIDERROR(WinGetLastError(NULLHANDLE)), PMERR_INVALID_HPS);
    EXPECT_FALSE(GpiDestroyPS(stale));
    DevCloseDC(hdc);
}

TEST(StaleHandles, WindowAfterManyCycles) {
    HAB hab = WinInitialize(0);
    HMQ hmq = WinCreateMsgQueue(hab, 0);
    const HWND stale = WinCreateWindow(HWND_OBJECT, WC_STATIC, "", 0, 0, 0, 1, 1, 0, HWND_TOP, 1, nullptr, nullptr);
    ASSERT_NE(stale, NULLHANDLE);
    ASSERT_TRUE(WinDestroyWindow(stale));
    for (int i = 0; i < 1000; ++i) {
        HWND h = WinCreateWindow(HWND_OBJECT, WC_STATIC, "", 0, 0, 0, 1, 1, 0, HWND_TOP, 1, nullptr, nullptr);
        ASSERT_NE(h, stale) << i;
        ASSERT_TRUE(WinDestroyWindow(h));
    }
    EXPECT_FALSE(WinIsWindow(hab, stale));
    EXPECT_FALSE(WinSetWindowText(stale, "x"));
    EXPECT_EQ(ERRORIDERROR(WinGetLastError(hab)), PMERR_INVALID_HWND);
    WinDestroyMsgQueue(hmq);
    WinTerminate(hab);
}

// A bitmap's pels, looked up, stay alive and as they were while held, though
// the bitmap is drawn on and deleted meanwhile.
TEST(HeldLookups, BitmapPelsOutliveDrawingAndDeletion) {
    auto canvas = std::make_unique<gpi_test::Canvas>(8, 4);
    canvas->Clear(CLR_RED);
    const auto held = pm::gpi::BitmapSurface(canvas->hbm);
    ASSERT_NE(held, nullptr);
    canvas->Clear(CLR_BLUE);
    const auto now = pm::gpi::BitmapSurface(canvas->hbm);
    EXPECT_EQ(pm::RgbFromPel(now->Format(), now->PelAt(7, 3)), 0x0000FFu);
    const HBITMAP hbm = canvas->hbm;
    canvas.reset();
    EXPECT_EQ(pm::gpi::BitmapSurface(hbm), nullptr);
    EXPECT_EQ(pm::RgbFromPel(held->Format(), held->PelAt(0, 0)), 0xFF0000u);
    EXPECT_EQ(pm::RgbFromPel(held->Format(), held->PelAt(7, 3)), 0xFF0000u);
}

}  // namespace
