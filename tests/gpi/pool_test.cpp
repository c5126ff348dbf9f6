// The drawing threads: what a worker's run throws (memory run out while it
// composes rows) reaches the caller as its own would, and the threads take
// the next job after it.
#include <gtest/gtest.h>

#include <atomic>
#include <new>
#include <thread>

#include "gpi/pool.h"

namespace {

TEST(DrawingThreads, WhatAWorkerThrowsReachesTheCallerAndTheNextJobRuns) {
    const std::thread::id caller = std::this_thread::get_id();
    std::atomic<int> workerRuns{0};
    bool thrown = false;
    try {
        pm::gpi::RunShared([&] {
            if (std::this_thread::get_id() == caller) return;
            ++workerRuns;
            throw std::bad_alloc();
        });
    } catch (const std::bad_alloc&) {
        thrown = true;
    }
    if (workerRuns.load() == 0) GTEST_SKIP() << "no drawing threads beside the caller here";
    EXPECT_TRUE(thrown);
    std::atomic<int> runs{0};
    pm::gpi::RunShared([&] { ++runs; });
    EXPECT_EQ(runs.load(), workerRuns.load() + 1) << "each worker and the caller once";
}

}  // namespace
