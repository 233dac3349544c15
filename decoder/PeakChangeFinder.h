// The change finders that look for peaks rather than crossings: each turns
// the samples into a detection signal v, in which every level change of the
// tape is a peak of alternating sign, and gives the time of each peak.
//  - Slope: v is the difference of the sums of the last four samples and the
//    four before them, a smoothed slope. Its peaks stand where the edges are
//    steepest, on square, tape-shaped and sine-shaped waves alike; DC offset
//    and hum, being slow, hardly move it.
//  - Spike: v is the signal less the mean of the 64 samples around it. An
//    AC-coupled output turns each change into a spike that decays within a
//    few samples, and the peak of each spike is its change.
// Each stretch of v beyond a threshold (half a decaying peak follower) in the
// direction looked for is a candidate; once v goes past the threshold the
// other way, the candidate with the highest peak is the change, so ringing
// and the decay of a spike do not count as changes. A candidate held for two
// cells with v back near zero counts too (the last change before a gap). The
// time of a change is the centre of its stretch, weighted by how far v stands
// beyond the threshold: a flat peak (a sine's slope) is timed by its whole
// width, not by its noisiest sample. The finder's delay is taken off.
#pragma once

#include "ChangeFinder.h"

#include <array>
#include <cstdint>

class PeakChangeFinder : public ChangeFinder {
  public:
    explicit PeakChangeFinder(ChangeKind kind);

    bool scan(const std::uint8_t* samples, std::size_t count, std::size_t& taken) override;
    double changeTime() const override { return changeAt_; }
    double now() const override { return double(chunkStart_ + pos_) - delay_; }
    int lag() const override { return int(delay_) + HoldSamples + 8; }

  private:
    // A stretch of samples on which side * v stays above the threshold: its
    // peak and the centre of its weight (side * v less the threshold).
    struct Run {
        std::int64_t start = 0;
        std::int64_t weight = 0;
        std::int64_t moment = 0; // of the weight, in samples from start
        std::int32_t peak = 0;
        std::int64_t peakAt = 0;
        void add(std::int64_t n, std::int32_t a, std::int32_t w) {
            if (weight == 0) start = n;
            weight += w;
            moment += std::int64_t(w) * (n - start);
            if (a > peak) peak = a, peakAt = n;
        }
    };
    // The strongest run since the last change; its centre is worked out
    // only once it is confirmed as the change.
    struct Best {
        std::int32_t peak = 0;
        std::int64_t peakAt = 0;
        std::int64_t start = 0, weight = 1, moment = 0;
        double centre() const { return double(start) + double(moment) / double(weight); }
    };

    // The samples are taken a chunk at a time: v and the peak follower of
    // the whole chunk first, in loops without branches, then the runs of the
    // whole chunk, whose bookkeeping goes from one sample beyond the
    // threshold to the next; scan() then gives the chunk's changes in turn.
    static constexpr int Chunk = 64;
    static constexpr int History = 64; // samples before a chunk that v looks back on

    template <ChangeKind Kind>
    void startChunk(const std::uint8_t* samples, int count);
    // The run bookkeeping over the whole chunk: the changes it confirms.
    void findChanges();
    static void closeRun(Run& run, Best& best);

    static constexpr std::int64_t HoldSamples = 64;
    // The peak follower loses 1/32 a sample: 1/e in one bit cell.
    static constexpr int EnvelopeShift = 5;
    static constexpr std::int32_t ThresholdDivisor = 2;

    ChangeKind kind_;
    double delay_;       // samples between a change and the centre of the peak of v it gives
    std::int32_t floor_; // the least threshold: rounding noise of a silent line stays below it
    // The History samples before the chunk, then the chunk's own.
    std::array<std::uint8_t, History + Chunk> samples_;
    // At each sample of the chunk, |v| and how far it stands above the
    // threshold (within 64 x 255 both), and as bits: above it, and v > 0.
    std::array<std::int16_t, Chunk> magnitude_;
    std::array<std::int16_t, Chunk> excess_;
    std::uint64_t beyond_ = 0;
    std::uint64_t upward_ = 0;
    std::int32_t envelope_ = 0;   // the peak follower after the chunk's last sample
    std::int64_t chunkStart_ = 0; // the number of the chunk's first sample
    int length_ = 0;              // samples in the chunk
    int pos_ = 0;                 // of them taken
    std::int32_t side_ = 1;       // +1 while looking for a peak upwards, -1 downwards
    Run run_;
    Best best_;
    // The changes confirmed within the chunk: the sample that confirmed each
    // and its time; those before nextChange_ are given already.
    struct Change {
        int at;
        double time;
    };
    std::array<Change, Chunk> changes_;
    int changeCount_ = 0;
    int nextChange_ = 0;
    double changeAt_ = 0;
};
