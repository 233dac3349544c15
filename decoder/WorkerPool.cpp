// The pool's threads: each waits for a job under its own lock, runs it, says
// it has ended, and goes back to the idle list.
#include "WorkerPool.h"

#include "SpinWait.h"

#include <utility>

struct WorkerPool::Worker {
    std::mutex mutex;
    std::condition_variable wake;
    std::function<void()> job; // set: a job to run
    std::shared_ptr<std::atomic<bool>> ended; // the job's
    bool closing = false;
    std::thread thread;
};

WorkerPool& WorkerPool::Shared() {
    static WorkerPool pool;
    return pool;
}

WorkerPool::~WorkerPool() {
    {
        const std::lock_guard lock(mutex_);
        closing_ = true;
    }
    // A thread that ends a job takes the pool's lock, so the joins go without it.
    for (const auto& worker : workers_) {
        {
            const std::lock_guard own(worker->mutex);
            worker->closing = true;
        }
        worker->wake.notify_one();
        worker->thread.join();
    }
}

WorkerPool::Job WorkerPool::run(std::function<void()> job) {
    Worker* worker = nullptr;
    {
        const std::lock_guard lock(mutex_);
        if (!idle_.empty()) {
            worker = idle_.back();
            idle_.pop_back();
        } else {
            auto added = std::make_unique<Worker>();
            added->thread = std::thread(&WorkerPool::serve, this, std::ref(*added));
            worker = added.get();
            workers_.push_back(std::move(added));
        }
    }
    Job started;
    started.ended_ = std::make_shared<std::atomic<bool>>(false);
    {
        const std::lock_guard own(worker->mutex);
        worker->job = std::move(job);
        worker->ended = started.ended_;
    }
    worker->wake.notify_one();
    return started;
}

void WorkerPool::serve(Worker& worker) {
    for (;;) {
        std::function<void()> job;
        std::shared_ptr<std::atomic<bool>> ended;
        {
            std::unique_lock own(worker.mutex);
            worker.wake.wait(own, [&] { return worker.job || worker.closing; });
            if (!worker.job) return;
            job = std::exchange(worker.job, nullptr);
            ended = std::move(worker.ended);
        }
        job();
        // Idle again before the job is said to have ended, so that a job run
        // next finds this thread (the job's own flag tells its end).
        {
            const std::lock_guard lock(mutex_);
            if (!closing_) idle_.push_back(&worker);
        }
        ended->store(true, std::memory_order_release);
        ended->notify_all();
    }
}

void WorkerPool::Job::wait() {
    if (!ended_) return;
    // A job told to stop ends within microseconds.
    AwaitChange(*ended_, false);
    ended_.reset();
}
