// The second stage of the peak finders: cuts the detection signal of each
// chunk (PeakSignal) into runs, the stretches of samples that stand beyond
// the threshold in one direction, each with the sums the run bookkeeping
// weighs it by. A run may go on over many chunks. Each chunk gives the runs
// that end in it, in order, then an item that marks its end and tells of the
// run still open, if one is.
#pragma once

#include "PeakSignal.h"

#include <array>
#include <cstdint>

struct alignas(64) PeakItem {
    // A run: its samples. The end of a chunk: the chunk's.
    std::int64_t start = 0;
    std::int64_t end = 0;    // the first sample after them
    std::int64_t weight = 0; // the sum of the run's excess (|v| less the threshold)
    std::int64_t moment = 0; // of the excess, in samples from start
    std::int64_t peakAt = 0; // the first sample of the highest |v|
    std::int32_t peak = 0;   // that |v|
    bool up = false;         // v above 0, in the run (the open run, at the end of a chunk)
    bool chunkEnd = false;
    bool open = false;           // at the end of a chunk: a run goes on past it,
    std::int64_t openStart = 0;  // begun at this sample
};

// The items of one chunk.
struct PeakItems {
    int count = 0;
    std::array<PeakItem, PeakChunk::Size + 1> items;
};

class PeakRuns {
  public:
    // The items of the chunk after those before.
    void next(const PeakChunk& chunk, PeakItems& out);

  private:
    std::int64_t first_ = 0; // the number of the next chunk's first sample
    bool open_ = false;
    PeakItem run_; // the open run, so far
};
