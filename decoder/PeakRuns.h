// The second stage of the peak finders: cuts the detection signal of each
// chunk (PeakSignal) into runs, the stretches of samples that stand beyond
// the threshold in one direction, each with the sums the run bookkeeping
// weighs it by, and tells the bookkeeping (PeakChanges) of each run's start
// and end as it comes, then of the chunk's end; the changes it confirms go
// to out, at most PeakRuns::MostChanges a chunk. A run may go on over many chunks.
#pragma once

#include "PeakChanges.h"
#include "PeakSignal.h"

#include <cstdint>

class PeakRuns {
  public:
    // One change at most for each sample a run starts at, and one at the end.
    static constexpr int MostChanges = PeakChunk::Size + 1;

    // The runs of the chunk after those before, through the bookkeeping;
    // returns the number of changes put at out.
    int next(const PeakChunk& chunk, PeakChanges& bookkeeping, PeakChange* out);

  private:
    std::int64_t first_ = 0; // the number of the next chunk's first sample
    bool open_ = false;
    bool up_ = false; // the open run's direction
    PeakRun run_;     // the open run, so far
};
