// The window system's one lock: taking it twice on one thread, which would
// deadlock a plain mutex (and made a wait hang with the old recursive one),
// stops with an assertion in debug builds.
#include <gtest/gtest.h>

#include "pm.h"
#include "win/system.h"

namespace {

#ifndef NDEBUG  // the check is an assertion: the asan preset runs this
TEST(LockRuleDeathTest, TakenTwiceStopsInDebugBuilds) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    HAB hab = WinInitialize(0);
    ASSERT_NE(hab, 0u);
    EXPECT_DEATH(
        {
            pm::win::Held lock;
            pm::win::Held again;
        },
        "taken twice");
    // A call into the system with the lock held (what a procedure run under
    // it would do) is caught the same way.
    EXPECT_DEATH(
        {
            pm::win::Held lock;
            WinQueryFocus(HWND_DESKTOP);
        },
        "taken twice");
    WinTerminate(hab);
}
#endif

TEST(LockRule, LetGoAndTakenAgainIsFine) {
    HAB hab = WinInitialize(0);
    {
        pm::win::Held lock;
        ASSERT_TRUE(lock);
        lock.Unlock();
        EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), 0u);  // takes and drops it itself
        lock.Relock();
    }
    EXPECT_TRUE(WinTerminate(hab));
    pm::win::Held none;
    EXPECT_FALSE(none) << "the system ends with its last anchor block";
}

}  // namespace
