// The default decoder: one push decoder fed blocks of 8-bit tape samples
// (44100 a second, 128 the zero line) as they come, from a file, a recorder
// or a merge's takes. Three small stages in a row: a change finder gives the
// times of the signal's level changes, the bit clock turns them into bits,
// the framer places the record copies by where they stand on the tape. It
// fills a TapeReading and tells a sink of each tape file as soon as its last
// copy is past. The size of the blocks changes nothing of what it reads.
#pragma once

#include "BitClock.h"
#include "ChangeFinder.h"
#include "TapeFramer.h"
#include "TapeReading.h"

#include <cstddef>
#include <cstdint>
#include <memory>

class RobustDecoder : private ChangeSink {
  public:
    explicit RobustDecoder(ChangeKind kind, FileSink* sink = nullptr);

    void feed(const std::uint8_t* samples, std::size_t count);
    // No more samples: brings the last changes through and ends the file in progress.
    void finish();
    // What was read so far; whole after finish().
    const TapeReading& reading() const { return reading_; }
    TapeReading& reading() { return reading_; }
    // Samples fed so far.
    std::int64_t taken() const { return fed_; }

  private:
    // A change found: to the bit clock, whose cell the framer follows.
    void change(double time) override;

    TapeReading reading_;
    std::unique_ptr<ChangeFinder> finder_;
    TapeFramer framer_;
    BitClock clock_;
    std::int64_t fed_ = 0;
};
