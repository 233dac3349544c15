// The run bookkeeping of the peak finders: from the runs of each chunk
// (PeakRuns), the changes they confirm. A run in the direction looked for is
// a candidate; a run the other way confirms the candidate with the highest
// peak as the change, so ringing and the decay of a spike do not count as
// changes. A candidate held for two cells with v back near zero counts too
// (the last change before a gap). The time of a change is the centre of its
// run's excess, less the finder's delay. Each chunk gives its changes in
// order, then an item that marks its end.
#pragma once

#include "Channel.h"
#include "PeakRuns.h"

#include <cstdint>

struct PeakChange {
    std::int64_t sample = 0; // a change: the sample that confirmed it; the end of a chunk: the first sample after it
    double time = 0;         // of the change, in samples
    bool chunkEnd = false;
};

class PeakChanges {
  public:
    explicit PeakChanges(double delay) : delay_(delay) {}

    // The most a chunk gives.
    static constexpr int MostChanges = PeakChunk::Size + 1;
    // Pushes what the items of the next chunk give (room for MostChanges
    // must be free) without publishing it.
    void next(const PeakItems& chunk, Channel<PeakChange>& out);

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

    // A run starts at sample n: the other way, it confirms the best run before it.
    void startRun(std::int64_t n, bool up, Channel<PeakChange>& out);
    // The best run is confirmed at the end of its hold, if that comes before sample n.
    void holdUntil(std::int64_t n, Channel<PeakChange>& out);
    void confirm(std::int64_t n, Channel<PeakChange>& out);

    double delay_;
    std::int64_t chunkStart_ = 0; // the number of the first sample of the next chunk
    bool up_ = true;              // looking for a peak upwards
    bool runOpen_ = false;        // a run has started and not yet ended
    std::int64_t closedAt_ = 0;   // the first sample after the last run
    Best best_;
};
