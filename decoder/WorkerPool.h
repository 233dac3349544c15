// Threads kept for work that runs beside the caller, such as the stages of a
// peak finder, from one job to the next: on some machines a new thread takes
// over a hundred microseconds to start and to join, more than a short
// recording takes to decode. A job runs on an idle thread of the pool, or on
// a new one; its thread goes back to the pool when it ends. The threads stop
// when the program ends.
#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class WorkerPool {
  public:
    // A job started: wait() returns once it has ended.
    class Job {
      public:
        Job() = default;
        void wait();

      private:
        friend class WorkerPool;
        std::shared_ptr<std::atomic<bool>> ended_;
    };

    // The pool of the program.
    static WorkerPool& Shared();
    ~WorkerPool();

    // Runs job on a thread of the pool; raises std::system_error when no
    // thread can be started.
    Job run(std::function<void()> job);

  private:
    struct Worker;
    WorkerPool() = default;
    void serve(Worker& worker);

    std::mutex mutex_;
    std::vector<std::unique_ptr<Worker>> workers_;
    std::vector<Worker*> idle_;
    bool closing_ = false;
};
