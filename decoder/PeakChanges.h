// The run bookkeeping of the peak finders: told of each run of the detection
// signal as PeakRuns finds it (its start, then its end with its sums) and of
// the end of each chunk, it gives the changes they confirm. A run in the
// direction looked for is a candidate; a run the other way confirms the
// candidate with the highest peak as the change, so ringing and the decay of
// a spike do not count as changes. A candidate held for two cells with v back
// near zero counts too (the last change before a gap). The time of a change
// is the centre of its run's excess, less the finder's delay. A few fields,
// copied into locals over a chunk; the changes go to the caller's array.
#pragma once

#include <algorithm>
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

    // A run starts at sample n, upwards or not, after the last one ended:
    // the other way, it confirms the best run before it.
    void runStarts(std::int64_t n, bool up, PeakChange*& out) {
        holdUntil(n, out);
        if (up != up_) {
            confirm(n, out);
            up_ = up;
        }
    }
    void runEnds(const PeakRun& run) {
        if (run.peak > best_.peak) best_ = {run.peak, run.peakAt, run.start, run.weight, run.moment};
        closedAt_ = run.end;
    }
    // With no run open, none starts before sample n: a best run whose hold
    // ends before it is confirmed.
    void holdUntil(std::int64_t n, PeakChange*& out) {
        if (best_.peak == 0) return;
        // Held from the end of its run, for HoldSamples after its peak.
        const std::int64_t held = std::max(closedAt_, best_.peakAt + HoldSamples + 1);
        if (held >= n) return;
        confirm(held, out);
        up_ = !up_;
    }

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

    void confirm(std::int64_t n, PeakChange*& out) {
        if (best_.peak > 0) *out++ = {n, best_.centre() - delay_};
        best_ = {};
    }

    double delay_;
    bool up_ = true;            // looking for a peak upwards
    std::int64_t closedAt_ = 0; // the first sample after the last run
    Best best_;
};
