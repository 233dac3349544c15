// The read-ahead thread and its reader, handing whole buffers over under one lock.
#include "ReadAhead.h"

#include <algorithm>
#include <cstring>
#include <utility>

ReadAhead::ReadAhead(Source source) : source_(std::move(source)) {
    current_.bytes.resize(BufferBytes);
    current_.size = BufferBytes; // an empty buffer taken: the first read asks for the next
    at_ = BufferBytes;
    thread_ = std::thread(&ReadAhead::work, this);
}

ReadAhead::~ReadAhead() {
    {
        const std::lock_guard lock(mutex_);
        stop_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

void ReadAhead::work() {
    for (;;) {
        Buffer buffer;
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [this] { return stop_ || ready_.size() < Ahead; });
            if (stop_) return;
            if (!spare_.empty()) {
                buffer = std::move(spare_.back());
                spare_.pop_back();
            }
        }
        buffer.bytes.resize(BufferBytes);
        buffer.size = 0;
        try {
            // The source gives fewer than asked only at the end.
            buffer.size = source_(buffer.bytes.data(), buffer.bytes.size());
        } catch (...) {
            buffer.error = std::current_exception();
        }
        const bool last = buffer.last();
        {
            const std::lock_guard lock(mutex_);
            ready_.push_back(std::move(buffer));
        }
        changed_.notify_all();
        if (last) return;
    }
}

std::size_t ReadAhead::read(std::uint8_t* out, std::size_t count) {
    std::size_t given = 0;
    while (given < count) {
        if (at_ == current_.size) {
            if (current_.last()) {
                if (current_.error) std::rethrow_exception(std::exchange(current_.error, nullptr));
                break;
            }
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [this] { return !ready_.empty(); });
            spare_.push_back(std::exchange(current_, std::move(ready_.front())));
            ready_.pop_front();
            lock.unlock();
            changed_.notify_all();
            at_ = 0;
            continue;
        }
        const std::size_t n = std::min(count - given, current_.size - at_);
        std::memcpy(out + given, current_.bytes.data() + at_, n);
        at_ += n;
        given += n;
    }
    return given;
}
