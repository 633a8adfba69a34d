/*
 * Runs a loop body over a range of indices on a lazily created pool of sleeping threads plus the
 * caller. The caller publishes the loop under a mutex, wakes the workers and joins in; all of them
 * claim indices from one atomic counter until it passes the end. The caller then waits until every
 * worker has checked out, and rethrows the first exception caught.
 */
#include "ParallelLoop.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace vorlan {

namespace {

// Permanently true in workers, and true in a caller while its loop runs. Without it a nested call
// would wait for the pool that its own thread is keeping busy.
thread_local bool insideLoop = false;

// Workers sleep between loops. A loop is published under the mutex with a new generation;
// every worker checks in and out of each generation, so the loop's fields are never touched
// once the caller has returned.
class WorkerPool {
  public:
    WorkerPool() {
        // hardware_concurrency may return 0; the minimum of 2 leaves at least one worker. With 8
        // cores there are 7 workers, and the caller is the eighth thread.
        const unsigned cores = std::max(2u, std::thread::hardware_concurrency());
        for (unsigned i = 0; i + 1 < cores; ++i) threads_.emplace_back([this] { workerLoop(); });
    }

    ~WorkerPool() {
        {
            std::lock_guard lock(mutex_);
            // Set under the mutex so that a worker about to sleep cannot miss the wake-up.
            stopping_ = true;
        }
        wake_.notify_all();
        for (std::thread& t : threads_) t.join();
    }

    std::size_t width() const { return threads_.size() + 1; }

    void run(std::size_t iterations, detail::LoopBody body, void* context) {
        std::lock_guard turn(callerMutex_);
        {
            std::lock_guard lock(mutex_);
            body_ = body;
            context_ = context;
            iterations_ = iterations;
            next_.store(0, std::memory_order_relaxed);
            error_ = nullptr;
            // Counts every worker, even one that wakes too late to find an index, so none can
            // still be reading these fields when the next loop is published.
            checkedIn_ = threads_.size();
            ++generation_;
        }
        wake_.notify_all();
        work();
        std::unique_lock lock(mutex_);
        finished_.wait(lock, [this] { return checkedIn_ == 0; });
        // Clears the stored exception while rethrowing it, so the pool does not keep it alive.
        if (error_) std::rethrow_exception(std::exchange(error_, nullptr));
    }

  private:
    void workerLoop() {
        insideLoop = true;
        std::uint64_t seen = 0;
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [&] { return stopping_ || generation_ != seen; });
            if (stopping_) return;
            seen = generation_;
            // Released during the work; otherwise the workers would run one at a time.
            lock.unlock();
            work();
            lock.lock();
            if (--checkedIn_ == 0) finished_.notify_one();
        }
    }

    void work() {
        // fetch_add hands each index to one thread. Threads overshoot the end when they stop,
        // which does no harm because run resets the counter.
        for (std::size_t i; (i = next_.fetch_add(1, std::memory_order_relaxed)) < iterations_;) {
            try {
                body_(context_, i);
            } catch (...) {
                std::lock_guard lock(errorMutex_);
                if (!error_) error_ = std::current_exception();
            }
        }
    }

    std::mutex callerMutex_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable finished_;
    std::vector<std::thread> threads_;
    bool stopping_ = false;
    std::uint64_t generation_ = 0;
    std::size_t checkedIn_ = 0;

    // The current loop; written only while no worker is checked in.
    detail::LoopBody body_ = nullptr;
    void* context_ = nullptr;
    std::size_t iterations_ = 0;
    std::atomic<std::size_t> next_{0};
    std::mutex errorMutex_;
    std::exception_ptr error_;
};

WorkerPool& pool() {
    static WorkerPool instance;
    return instance;
}

}  // namespace

std::size_t parallelLoopWidth() {
    return pool().width();
}

void detail::concurrentPerform(std::size_t iterations, LoopBody body, void* context) {
    if (iterations == 0) return;
    if (insideLoop) {
        for (std::size_t i = 0; i < iterations; ++i) body(context, i);
        return;
    }
    // The destructor clears the flag even when run throws, so this thread's next loop uses the
    // pool again.
    struct Mark {
        Mark() { insideLoop = true; }
        ~Mark() { insideLoop = false; }
    } mark;
    pool().run(iterations, body, context);
}

}  // namespace vorlan
