/*
 * Checks DosSetPriority against what the kernel then reports for the calling thread. The calls are
 * made inside OnFreshThread, so a lowered priority ends with that thread, and the outcome is read
 * through RunsAtIdle or the raw scheduler calls. A new thread inherits policy and nice value from
 * its creator, so the main thread must not be at idle itself.
 */
#include <gtest/gtest.h>

#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <thread>

#include "pm.h"

namespace {

// Either sign counts: the SCHED_IDLE policy or nice 19, the weakest nice value. On Linux both
// queries are per thread and here name the caller, so this must run on the thread under test.
bool RunsAtIdle() {
    return sched_getscheduler(0) == SCHED_IDLE || getpriority(PRIO_PROCESS, static_cast<id_t>(gettid())) == 19;
}

// Runs f on a thread of its own so that a lowered priority dies with it.
template <typename F>
void OnFreshThread(F f) {
    std::thread t(f);
    t.join();
}

}  // namespace

TEST(DosSetPriority, IdleTimeLowersOnlyTheCallingThread) {
    int mainPolicy = sched_getscheduler(0);
    int mainNice = getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()));
    OnFreshThread([] {
        // Without this check the later ones could pass though the call did nothing. A failed
        // ASSERT leaves only the lambda; the thread is still joined.
        ASSERT_FALSE(RunsAtIdle());
        EXPECT_EQ(DosSetPriority(PRTYS_THREAD, PRTYC_IDLETIME, 4, 0), (APIRET)NO_ERROR);
        EXPECT_TRUE(RunsAtIdle());
        // moving the level within the idle class keeps the class
        EXPECT_EQ(DosSetPriority(PRTYS_THREAD, PRTYC_NOCHANGE, -1, 0), (APIRET)NO_ERROR);
        EXPECT_TRUE(RunsAtIdle());
    });
    EXPECT_EQ(sched_getscheduler(0), mainPolicy);
    EXPECT_EQ(getpriority(PRIO_PROCESS, static_cast<id_t>(gettid())), mainNice);
}

TEST(DosSetPriority, OwnThreadIdNamesTheCallingThread) {
    OnFreshThread([] {
        EXPECT_EQ(DosSetPriority(PRTYS_THREAD, PRTYC_IDLETIME, 3, static_cast<ULONG>(gettid())), (APIRET)NO_ERROR);
        EXPECT_TRUE(RunsAtIdle());
    });
}

TEST(DosSetPriority, RegularClassLevelZeroIsTheDefaultPolicy) {
    OnFreshThread([] {
        EXPECT_EQ(DosSetPriority(PRTYS_THREAD, PRTYC_REGULAR, 0, 0), (APIRET)NO_ERROR);
        EXPECT_EQ(sched_getscheduler(0), SCHED_OTHER);
        EXPECT_EQ(getpriority(PRIO_PROCESS, static_cast<id_t>(gettid())), 0);
    });
}

TEST(DosSetPriority, BadArgumentsChangeNothing) {
    struct Case {
        ULONG scope, cls;
        LONG delta;
        bool otherThread;
        APIRET rc;
    };
    const Case cases[] = {
        {7, PRTYC_IDLETIME, 0, false, ERROR_INVALID_SCOPE},
        {PRTYS_PROCESS, PRTYC_IDLETIME, 0, false, ERROR_INVALID_SCOPE},
        {PRTYS_THREAD, 5, 0, false, ERROR_INVALID_PCLASS},
        {PRTYS_THREAD, PRTYC_IDLETIME, 32, false, ERROR_INVALID_PDELTA},
        {PRTYS_THREAD, PRTYC_IDLETIME, -32, false, ERROR_INVALID_PDELTA},
        {PRTYS_THREAD, PRTYC_IDLETIME, 0, true, ERROR_INVALID_THREADID},
    };
    // Taken on the main thread, so inside the lambda it names a live thread that is not the
    // caller.
    ULONG mainTid = static_cast<ULONG>(gettid());
    for (const Case& c : cases)
        OnFreshThread([&] {
            EXPECT_EQ(DosSetPriority(c.scope, c.cls, c.delta, c.otherThread ? mainTid : 0), c.rc);
            EXPECT_FALSE(RunsAtIdle());
        });
}
