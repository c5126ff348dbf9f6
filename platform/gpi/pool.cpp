#include "gpi/pool.h"

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace pm::gpi {
namespace {

constexpr unsigned kMaxThreads = 8;  // the caller included; more only contend for the memory

class Pool {
public:
    Pool() {
        const unsigned n = std::clamp(std::thread::hardware_concurrency(), 1u, kMaxThreads);
        for (unsigned i = 1; i < n; ++i) workers_.emplace_back([this] { Serve(); });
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
            ++round_;
            left_ = workers_.size();
        }
        wake_.notify_all();
        // the workers hold the job until they are done, even when the caller's run throws
        struct Join {
            Pool& pool;
            ~Join() {
                std::unique_lock lock(pool.m_);
                pool.done_.wait(lock, [this] { return pool.left_ == 0; });
                pool.job_ = nullptr;
            }
        } join{*this};
        job();
    }

private:
    void Serve() {
        uint64_t seen = 0;
        std::unique_lock lock(m_);
        for (;;) {
            wake_.wait(lock, [&] { return stop_ || round_ != seen; });
            if (stop_) return;
            seen = round_;
            const std::function<void()>& job = *job_;
            lock.unlock();
            job();
            lock.lock();
            if (--left_ == 0) done_.notify_one();
        }
    }

    std::mutex running_;  // one job at a time
    std::mutex m_;        // guards what follows
    std::condition_variable wake_, done_;
    const std::function<void()>* job_ = nullptr;
    uint64_t round_ = 0;  // jobs handed out so far
    size_t left_ = 0;     // workers still on the current job
    bool stop_ = false;
    std::vector<std::thread> workers_;
};

}  // namespace

void RunShared(const std::function<void()>& job) {
    static Pool pool;
    pool.Run(job);
}

}  // namespace pm::gpi
