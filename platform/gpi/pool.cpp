#include "gpi/pool.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <utility>
#include <mutex>
#include <thread>
#include <vector>

namespace pm::gpi {
namespace {

constexpr unsigned kMaxThreads = 8;  // the caller included; more only contend for the memory
// How long a thread keeps looking for the next job, or for the others to
// finish, before it sleeps: a processor that has gone idle takes tens of
// microseconds to wake (more in a virtual machine), a good part of a large
// redraw, and redraws come in bursts (a key held down).
constexpr auto kSpin = std::chrono::microseconds(200);

void CpuRelax() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}

// The processors this process may run on: fewer than the machine has under
// taskset or in a container limited to some.
unsigned UsableProcessors() {
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0) return unsigned(CPU_COUNT(&set));
    return std::thread::hardware_concurrency();
}

// Until done() or kSpin has passed; then done() is checked again under the lock.
template <typename Done>
void SpinFor(Done done) {
    const auto until = std::chrono::steady_clock::now() + kSpin;
    while (!done() && std::chrono::steady_clock::now() < until) CpuRelax();
}

class Pool {
public:
    // As many workers as can be started: where threads or memory run
    // short, fewer, down to none (the caller works alone).
    Pool() {
        const unsigned n = std::clamp(UsableProcessors(), 1u, kMaxThreads);
        try {
            workers_.reserve(n - 1);
            for (unsigned i = 1; i < n; ++i) workers_.emplace_back([this] { Serve(); });
        } catch (const std::exception&) {
        }
    }
    ~Pool() {
        {
            std::lock_guard lock(m_);
            stop_ = true;
        }
        wake_.notify_all();
        for (std::thread& t : workers_) t.join();
    }
    Pool(const Pool&) = delete;
    Pool& operator=(const Pool&) = delete;

    void Run(const std::function<void()>& job) {
        std::unique_lock running(running_, std::try_to_lock);
        if (!running || workers_.empty()) {
            job();
            return;
        }
        {
            std::lock_guard lock(m_);
            job_ = &job;
            failed_ = nullptr;
            ++round_;
            left_ = workers_.size();
        }
        wake_.notify_all();
        // the workers hold the job until they are done, even when the caller's run throws
        struct Join {
            Pool& pool;
            ~Join() {
                SpinFor([this] { return pool.left_ == 0; });
                std::unique_lock lock(pool.m_);
                pool.done_.wait(lock, [this] { return pool.left_ == 0; });
                pool.job_ = nullptr;
            }
        };
        {
            Join join{*this};
            job();
        }
        // what a worker's run threw (memory run out) reaches the caller, as its own would
        if (std::exception_ptr failed = std::exchange(failed_, nullptr)) std::rethrow_exception(failed);
    }

private:
    void Serve() {
        uint64_t seen = 0;
        std::unique_lock lock(m_);
        for (;;) {
            lock.unlock();
            SpinFor([&] { return round_ != seen; });
            lock.lock();
            wake_.wait(lock, [&] { return stop_ || round_ != seen; });
            if (stop_) return;
            seen = round_;
            const std::function<void()>& job = *job_;
            lock.unlock();
            std::exception_ptr failed;
            try {
                job();
            } catch (...) {
                failed = std::current_exception();
            }
            lock.lock();
            if (failed && !failed_) failed_ = failed;
            if (--left_ == 0) done_.notify_one();
        }
    }

    std::mutex running_;  // one job at a time
    std::mutex m_;        // guards what follows
    std::condition_variable wake_, done_;
    const std::function<void()>* job_ = nullptr;
    std::exception_ptr failed_;  // the first a worker's run threw
    // Changed under m_, read without it while spinning.
    std::atomic<uint64_t> round_{0};  // jobs handed out so far
    std::atomic<size_t> left_{0};     // workers still on the current job
    bool stop_ = false;
    std::vector<std::thread> workers_;
};

}  // namespace

void RunShared(const std::function<void()>& job) {
    static Pool pool;
    pool.Run(job);
}

void ForEachBand(int32_t lo, int32_t hi, size_t bytes, const std::function<void(int32_t, int32_t)>& rows) {
    if (hi <= lo) return;
    if (bytes < kSharedFromBytes) {
        rows(lo, hi);
        return;
    }
    const int32_t bands = (hi - lo + kBandRows - 1) / kBandRows;
    std::atomic<int32_t> next{0};
    RunShared([&] {
        for (int32_t b; (b = next.fetch_add(1, std::memory_order_relaxed)) < bands;)
            rows(lo + b * kBandRows, std::min(hi, lo + (b + 1) * kBandRows));
    });
}

}  // namespace pm::gpi
