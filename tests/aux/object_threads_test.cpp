/*
 * Runs Thread0 and Thread1 on real threads against one shared record and checks what they write,
 * how they answer, at which priority they run and what ends them. The fixture gives the test
 * thread a queue of its own and publishes the record through pPrgData before a thread starts. A
 * test then waits for the thread's window handle to appear in the record, works with the window,
 * posts WM_QUIT to the thread's queue and joins it. The join has to come before the record is
 * compared and before TearDown takes it away.
 */
#include <gtest/gtest.h>

#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

#include "auxiliary/auxiliary.h"
#include "core/prgdata.h"
#include "display/headless/headless.h"
#include "win/system.h"

namespace {

using namespace std::chrono_literals;

// The object threads are started on a record of recognisable bytes, so that
// a write to any field besides their own shows.
class ObjectThreads : public ::testing::Test {
protected:
    void SetUp() override {
        display_ = pm::display::InstallHeadless(320, 200, pm::PixelFormat::Xrgb8888);
        hab_ = WinInitialize(0);
        hmq_ = WinCreateMsgQueue(hab_, 0);
        ASSERT_NE(hmq_, NULLHANDLE);
        // Fills every field with a non-zero pattern, so that even a stray write of zero shows in
        // the later memcmp. The handles cleared below are the exceptions: null means no window to
        // notify and a thread that has not started yet.
        memset(&record_, 0xA5, sizeof record_);
        record_.hwndNotify = NULLHANDLE;
        record_.hmqObject0 = record_.hmqObject1 = NULLHANDLE;
        record_.hwndObject0 = record_.hwndObject1 = NULLHANDLE;
        pPrgData = &record_;
    }
    void TearDown() override {
        pPrgData = nullptr;
        WinDestroyMsgQueue(hmq_);
        WinTerminate(hab_);
    }

    // The test thread reads tid and ended while the other thread writes them, hence the atomics.
    // The thread must be joined before this goes out of scope, since destroying a joinable
    // std::thread ends the process.
    struct Running {
        std::thread thread;
        std::atomic<pid_t> tid{0};
        std::atomic<bool> ended{false};
    };
    void Start(Running& r, VOID (*body)(PVOID)) {
        r.thread = std::thread([&r, body] {
            // Stored before the body runs, so the id is known by the time the object window
            // appears. The lambda refers to r, which must therefore outlive the thread.
            r.tid = gettid();
            body(nullptr);
            r.ended = true;
        });
    }
    // Waits until the thread's object window exists (the record field is set
    // by the thread; read it atomically from here).
    static HWND AwaitWindow(HWND& field) {
        // Up to 2000 tries a millisecond apart, so a thread that never creates its window fails
        // the test after two seconds or a little more instead of hanging it.
        for (int i = 0; i < 2000; ++i) {
            HWND hwnd = std::atomic_ref<HWND>(field).load();
            if (hwnd) return hwnd;
            std::this_thread::sleep_for(1ms);
        }
        return NULLHANDLE;
    }
    static bool AtIdlePriority(pid_t tid) {
        // The thread lowers itself right after creating its window.
        for (int i = 0; i < 2000; ++i) {
            // Either form of lowest priority counts: the idle scheduling class, or a nice value of
            // 19, which Linux keeps for each thread.
            if (sched_getscheduler(tid) == SCHED_IDLE || getpriority(PRIO_PROCESS, static_cast<id_t>(tid)) == 19)
                return true;
            std::this_thread::sleep_for(1ms);
        }
        return false;
    }
    // The record with its four object-thread fields cleared for comparison.
    static PRGDATA WithoutThreadFields(PRGDATA r) {
        // Works on a copy passed by value, so the shared record keeps its handles.
        r.hmqObject0 = r.hmqObject1 = NULLHANDLE;
        r.hwndObject0 = r.hwndObject1 = NULLHANDLE;
        return r;
    }

    pm::display::HeadlessDisplay* display_ = nullptr;
    HAB hab_ = NULLHANDLE;
    HMQ hmq_ = NULLHANDLE;
    PRGDATA record_;
};

TEST_F(ObjectThreads, RunSideBySideAnsweringZeroUntilQuit) {
    const PRGDATA before = record_;
    Running t0, t1;
    Start(t0, Thread0);
    Start(t1, Thread1);
    HWND w0 = AwaitWindow(record_.hwndObject0);
    HWND w1 = AwaitWindow(record_.hwndObject1);
    ASSERT_NE(w0, NULLHANDLE);
    ASSERT_NE(w1, NULLHANDLE);
    EXPECT_NE(w0, w1);
    EXPECT_TRUE(AtIdlePriority(t0.tid));
    EXPECT_TRUE(AtIdlePriority(t1.tid));
    // this thread keeps its own scheduling
    EXPECT_NE(sched_getscheduler(0), SCHED_IDLE);

    // Messages reach each window on its own thread and are answered with 0.
    WinGetLastError(hab_);
    for (HWND w : {w0, w1}) {
        EXPECT_TRUE(WinIsWindow(hab_, w));
        EXPECT_EQ(WinSendMsg(w, WM_USER + 1, MPFROMLONG(7), MPVOID), (MRESULT)0);
        EXPECT_EQ(WinSendMsg(w, WM_COMMAND, MPFROMSHORT(1), MPVOID), (MRESULT)0);
        // WinSendMsg also gives 0 when it fails, so only the error code, cleared before the loop,
        // tells a real answer from a lost message.
        EXPECT_EQ(WinGetLastError(hab_), (ERRORID)0) << "message not delivered";
    }
    // Read only now because the window exists, and a thread needs its queue before it can create a
    // window.
    HMQ q0 = std::atomic_ref<HMQ>(record_.hmqObject0).load();
    HMQ q1 = std::atomic_ref<HMQ>(record_.hmqObject1).load();
    ASSERT_NE(q0, NULLHANDLE);
    ASSERT_NE(q1, NULLHANDLE);
    EXPECT_NE(q0, q1);
    EXPECT_FALSE(t0.ended);
    EXPECT_FALSE(t1.ended);

    // Posted to the queue rather than to a window, so it ends exactly the thread that owns this
    // queue.
    EXPECT_TRUE(WinPostQueueMsg(q0, WM_QUIT, MPVOID, MPVOID));
    t0.thread.join();
    EXPECT_FALSE(t1.ended) << "a quit for one thread ended the other";
    EXPECT_TRUE(WinPostQueueMsg(q1, WM_QUIT, MPVOID, MPVOID));
    t1.thread.join();

    // Torn down, with the record fields keeping their values.
    EXPECT_FALSE(WinIsWindow(hab_, w0));
    EXPECT_FALSE(WinIsWindow(hab_, w1));
    EXPECT_EQ(record_.hwndObject0, w0);
    EXPECT_EQ(record_.hmqObject1, q1);
    const PRGDATA after = WithoutThreadFields(record_);
    const PRGDATA expected = WithoutThreadFields(before);
    EXPECT_EQ(memcmp(&after, &expected, sizeof after), 0) << "a field besides the thread's own changed";
}

TEST_F(ObjectThreads, EachWritesOnlyItsOwnTwoFields) {
    // Pointers to members let one loop body check both threads, each against its own pair of
    // fields.
    struct Case {
        VOID (*body)(PVOID);
        HMQ PRGDATA::*ownQueue;
        HWND PRGDATA::*ownWindow;
    };
    const Case cases[] = {
        {Thread0, &PRGDATA::hmqObject0, &PRGDATA::hwndObject0},
        {Thread1, &PRGDATA::hmqObject1, &PRGDATA::hwndObject1},
    };
    for (const Case& c : cases) {
        const PRGDATA before = record_;
        Running t;
        Start(t, c.body);
        ASSERT_NE(AwaitWindow(record_.*c.ownWindow), NULLHANDLE);
        WinPostQueueMsg(std::atomic_ref<HMQ>(record_.*c.ownQueue).load(), WM_QUIT, MPVOID, MPVOID);
        t.thread.join();
        PRGDATA after = record_;
        EXPECT_NE(after.*c.ownQueue, NULLHANDLE);
        // Only the thread's own two fields are set back to null, as they were in before. A write
        // to the other thread's fields would therefore still show in the memcmp.
        after.*c.ownQueue = NULLHANDLE;
        after.*c.ownWindow = NULLHANDLE;
        EXPECT_EQ(memcmp(&after, &before, sizeof after), 0);
        // Puts the null handles back so that the second case starts from the same record as the
        // first.
        record_ = before;
    }
}

TEST_F(ObjectThreads, TellTheNotifyWindowWhenTheyEnd) {
    // a window of this thread stands for the one to be told
    ASSERT_TRUE(WinRegisterClass(hab_, "NotifySink", WinDefWindowProc, 0, 0));
    HWND sink = WinCreateWindow(HWND_OBJECT, "NotifySink", "", 0, 0, 0, 0, 0, HWND_OBJECT, HWND_BOTTOM, 0, nullptr,
                                nullptr);
    ASSERT_NE(sink, NULLHANDLE);
    // Has to be set before the thread starts, as the thread finds the window to tell through the
    // record.
    record_.hwndNotify = sink;
    Running t;
    Start(t, Thread0);
    ASSERT_NE(AwaitWindow(record_.hwndObject0), NULLHANDLE);
    WinPostQueueMsg(std::atomic_ref<HMQ>(record_.hmqObject0).load(), WM_QUIT, MPVOID, MPVOID);
    t.thread.join();

    QMSG qmsg{};
    // No waiting is needed: the thread has been joined, so its message is already in the queue.
    ASSERT_TRUE(WinPeekMsg(hab_, &qmsg, NULLHANDLE, 0, 0, PM_REMOVE));
    // The notice is a WM_QUIT addressed to the window, whereas one posted to a queue carries no
    // window handle.
    EXPECT_EQ(qmsg.hwnd, sink);
    EXPECT_EQ(qmsg.msg, (ULONG)WM_QUIT);
    WinDestroyWindow(sink);
}

TEST_F(ObjectThreads, SystemShutdownDoesNotEndThem) {
    Running t0, t1;
    Start(t0, Thread0);
    Start(t1, Thread1);
    ASSERT_NE(AwaitWindow(record_.hwndObject0), NULLHANDLE);
    ASSERT_NE(AwaitWindow(record_.hwndObject1), NULLHANDLE);

    // The session's end posts WM_QUIT to every queue not left out.
    pm::win::Shutdown();
    QMSG qmsg{};
    // This thread's own queue serves as the control: once WM_QUIT turns up here, the shutdown has
    // really been sent out, and the object threads can be judged by whether they are still
    // running.
    bool quitSeen = false;
    for (int i = 0; i < 2000 && !quitSeen; ++i) {
        while (WinPeekMsg(hab_, &qmsg, NULLHANDLE, 0, 0, PM_REMOVE))
            if (qmsg.msg == WM_QUIT) quitSeen = true;
        if (!quitSeen) std::this_thread::sleep_for(1ms);
    }
    ASSERT_TRUE(quitSeen) << "the shutdown did not reach this thread's queue";
    // Leaves a thread that did receive a quit enough time to end and set its flag before the
    // check.
    std::this_thread::sleep_for(50ms);
    EXPECT_FALSE(t0.ended);
    EXPECT_FALSE(t1.ended);

    // The shutdown did not end them, so each needs its own WM_QUIT; without it the joins below
    // would wait forever.
    WinPostQueueMsg(std::atomic_ref<HMQ>(record_.hmqObject0).load(), WM_QUIT, MPVOID, MPVOID);
    WinPostQueueMsg(std::atomic_ref<HMQ>(record_.hmqObject1).load(), WM_QUIT, MPVOID, MPVOID);
    t0.thread.join();
    t1.thread.join();
}

}  // namespace
