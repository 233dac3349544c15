// Reads a stream of bytes ahead of its reader, on a thread of its own: the
// source (a function that fills up to count bytes, fewer only at the end of
// the stream) fills buffers while the reader takes the ones before. Used for
// the converted tape stream of a sound file, whose decoding and resampling
// so go on beside the Read command's decoding. An error the source raises
// comes to the reader where it stands in the stream, after the bytes before it.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class ReadAhead {
  public:
    using Source = std::function<std::size_t(std::uint8_t* into, std::size_t count)>;
    // Starts the thread; raises std::system_error when none can be had.
    explicit ReadAhead(Source source);
    ~ReadAhead();
    ReadAhead(const ReadAhead&) = delete;
    ReadAhead& operator=(const ReadAhead&) = delete;

    // Up to count bytes of the stream, fewer only at its end.
    std::size_t read(std::uint8_t* out, std::size_t count);

    static constexpr std::size_t BufferBytes = 1 << 16;

  private:
    struct Buffer {
        std::vector<std::uint8_t> bytes;
        std::size_t size = 0;
        std::exception_ptr error;
        bool last() const { return size < bytes.size() || error; }
    };
    void work();

    static constexpr std::size_t Ahead = 2; // buffers filled and not yet taken, at most

    Source source_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Buffer> ready_;
    std::vector<Buffer> spare_;
    bool stop_ = false;
    // The reader's own.
    Buffer current_;
    std::size_t at_ = 0;
    std::thread thread_;
};
