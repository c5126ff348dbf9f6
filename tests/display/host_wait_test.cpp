// The termination signals while several waits live (a display replaced by
// another): each one that lives hears them, and one going leaves the others
// their signals.
#include <gtest/gtest.h>

#include <csignal>
#include <memory>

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
        EXPECT_TRUE(newer.TakeSignal()) << signo;
        EXPECT_FALSE(newer.TakeSignal());
    }
}

TEST(HostWait, AWaitEndsOnASignal) {
    HostWait wait;
    raise(SIGHUP);
    wait.Wait({}, -1);  // returns: the signal is there
    EXPECT_TRUE(wait.TakeSignal());
    EXPECT_FALSE(wait.TakeWake());
}

}  // namespace
