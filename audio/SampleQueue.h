// Recorded samples handed from the sound service's thread to the thread that
// decodes them: push() appends a buffer while the queue is open and says
// whether the taker must be woken (the queue was empty); take() hands all
// that has gathered over at once. A closed queue takes nothing more.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

class SampleQueue {
  public:
    explicit SampleQueue(bool open = false) : open_(open) {}

    // Empties the queue and takes samples from now on.
    void open() {
        const std::lock_guard<std::mutex> hold(lock_);
        samples_.clear();
        open_ = true;
    }
    void close() {
        const std::lock_guard<std::mutex> hold(lock_);
        open_ = false;
    }
    // Any thread. True for the first buffer since the last take().
    bool push(const std::uint8_t* samples, std::size_t count) {
        const std::lock_guard<std::mutex> hold(lock_);
        if (!open_) return false;
        const bool wake = !waiting_;
        samples_.insert(samples_.end(), samples, samples + count);
        waiting_ = true;
        return wake;
    }
    // Everything pushed since the last take, in place of what into held.
    void take(std::vector<std::uint8_t>& into) {
        into.clear();
        const std::lock_guard<std::mutex> hold(lock_);
        into.swap(samples_);
        waiting_ = false;
    }

  private:
    std::mutex lock_;
    std::vector<std::uint8_t> samples_;
    bool open_;
    bool waiting_ = false; // pushed since the last take
};
