// The run bookkeeping of the peak finders: told of each run of the detection
// signal as PeakRuns finds it (its start, then its end with its sums) and of
// the end of each chunk, it gives the changes they confirm. A run in the
// direction looked for is a candidate; a run the other way confirms the
// candidate with the highest peak as the change, so ringing and the decay of
// a spike do not count as changes. A candidate held for two cells with v back
// near zero counts too (the last change before a gap). The time of a change
// is the centre of its run's excess, less the finder's delay. The changes of
// a chunk stay to be read until the next chunk begins.
#pragma once

#include "PeakSignal.h"

#include <array>
#include <cstdint>

struct PeakChange {
    std::int64_t sample = 0; // the sample that confirmed it
    double time = 0;         // of the change, in samples
};

// A run of v beyond the threshold in one direction, with the sums it is weighed by.
struct PeakRun {
    std::int64_t start = 0;
    std::int64_t end = 0;    // the first sample after it
    std::int64_t weight = 0; // the sum of the run's excess (|v| less the threshold)
    std::int64_t moment = 0; // of the excess, in samples from start
    std::int64_t peakAt = 0; // the first sample of the highest |v|
    std::int32_t peak = 0;   // that |v|
};

class PeakChanges {
  public:
    explicit PeakChanges(double delay) : delay_(delay) {}

    // A chunk begins: the changes of the one before are forgotten.
    void beginChunk() { count_ = 0; }
    // A run starts at sample n, upwards or not: the other way, it confirms the best run before it.
    void runStarts(std::int64_t n, bool up);
    void runEnds(const PeakRun& run);
    // The chunk ends before sample n: a best run whose hold ends before it is confirmed.
    void chunkEnds(std::int64_t n) { holdUntil(n); }

    // The changes of the chunk, in order.
    int count() const { return count_; }
    const PeakChange& operator[](int i) const { return changes_[std::size_t(i)]; }

    static constexpr std::int64_t HoldSamples = 64;

  private:
    // The strongest run since the last change; its centre is worked out
    // only once it is confirmed as the change.
    struct Best {
        std::int32_t peak = 0;
        std::int64_t peakAt = 0;
        std::int64_t start = 0, weight = 1, moment = 0;
        double centre() const { return double(start) + double(moment) / double(weight); }
    };

    // The best run is confirmed at the end of its hold, if that comes before sample n.
    void holdUntil(std::int64_t n);
    void confirm(std::int64_t n);

    double delay_;
    bool up_ = true;            // looking for a peak upwards
    bool runOpen_ = false;      // a run has started and not yet ended
    std::int64_t closedAt_ = 0; // the first sample after the last run
    Best best_;
    int count_ = 0;
    // One change at most for each sample a run starts at, and one at the end.
    std::array<PeakChange, PeakChunk::Size + 1> changes_;
};
