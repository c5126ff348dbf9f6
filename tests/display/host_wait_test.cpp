// The termination signals while several waits live (a display replaced by
// another): each one that lives hears them, however many come (a second
// Ctrl+C while the program ends must not kill it before it has saved), and
// one going leaves the others their signals; after the last they are the
// process's own again, and nothing is ever written to a descriptor that
// has taken the number of a gone wait's pipe.
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <memory>
#include <vector>

#include "display/host_wait.h"

namespace {

using pm::display::HostWait;

TEST(HostWait, EveryLivingWaitHearsTheSignalsUntilTheLastGoes) {
    auto older = std::make_unique<HostWait>();
    HostWait newer;
    ASSERT_TRUE(older->Ready() && newer.Ready());
    raise(SIGTERM);
    EXPECT_TRUE(older->TakeSignal());
    EXPECT_TRUE(newer.TakeSignal());
    older.reset();  // the older display closes under the newer one
    for (int signo : {SIGTERM, SIGINT, SIGHUP}) {
        raise(signo);  // would end the test with the default action
        raise(signo);  // and so would a second one before the first is taken
        EXPECT_TRUE(newer.TakeSignal()) << signo;
        EXPECT_FALSE(newer.TakeSignal());
    }
}

volatile sig_atomic_t previousRan = 0;
void Previous(int) { previousRan = 1; }

// Files opened after a wait has gone take the numbers its pipe had: the
// signals reach the waits still there and, after the last, the handlers
// from before the first, never those files.
TEST(HostWait, SignalsNeverReachTheDescriptorsOfAGoneWait) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            for (int signo : {SIGTERM, SIGINT, SIGHUP}) std::signal(signo, Previous);
            auto older = std::make_unique<HostWait>();
            auto newer = std::make_unique<HostWait>();
            older.reset();
            std::vector<int> files;
            auto open = [&] {
                for (int i = 0; i < 4; ++i) files.push_back(memfd_create("file", 0));
            };
            open();
            int wrong = 0;
            for (int signo : {SIGTERM, SIGINT, SIGHUP}) {
                raise(signo);
                if (!newer->TakeSignal() || previousRan) wrong |= 1;
            }
            newer.reset();
            open();
            for (int signo : {SIGTERM, SIGINT, SIGHUP}) {
                previousRan = 0;
                raise(signo);
                if (!previousRan) wrong |= 2;
            }
            for (int fd : files) {
                struct stat st {};
                if (fstat(fd, &st) != 0 || st.st_size != 0) wrong |= 4;
            }
            // 1: the living wait missed one, 2: the handlers before it not back, 4: a file written to
            std::exit(wrong);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(HostWait, AWaitEndsOnASignal) {
    HostWait wait;
    raise(SIGHUP);
    wait.Wait({}, -1);  // returns: the signal is there
    EXPECT_TRUE(wait.TakeSignal());
    EXPECT_FALSE(wait.TakeWake());
}

}  // namespace
