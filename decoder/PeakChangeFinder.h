// The change finders that look for peaks rather than crossings: each turns
// the samples into a detection signal v, in which every level change of the
// tape is a peak of alternating sign, and gives the time of each peak.
//  - Slope: v is the difference of the sums of the last six samples and the
//    six before them, a smoothed slope. Its peaks stand where the edges are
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
// One pass on the caller's thread: the samples it is given, a chunk of up to
// 64 at a time, go through v and the follower (PeakSignal), the runs
// (PeakRuns) and the bookkeeping (PeakChanges), the signal of a chunk a step
// ahead of its runs so that the processor works on both at once; the chunk's
// changes are given one a call, each once the caller has offered the sample
// that confirmed it, or all those of a block fed at once to a sink (the
// decoder's way: its chunks are then read where they stand in the block,
// not copied). No result depends on how the samples are cut.
#pragma once

#include "ChangeFinder.h"
#include "PeakChanges.h"
#include "PeakRuns.h"
#include "PeakSignal.h"

#include <array>
#include <cstdint>

class PeakChangeFinder : public ChangeFinder {
  public:
    explicit PeakChangeFinder(ChangeKind kind, VectorKernel kernel = VectorKernel::Widest);

    bool scan(const std::uint8_t* samples, std::size_t count, std::size_t& taken) override;
    // All of a block at once, its chunks read where they stand in it.
    void feed(const std::uint8_t* samples, std::size_t count, ChangeSink& sink) override;
    double changeTime() const override { return changeAt_; }
    double now() const override { return double(given_) - delay_; }
    int lag() const override { return int(delay_) + PeakChanges::HoldSamples + 8; }

  private:
    // The pass over the samples, the changes given to give in turn until it
    // says stop (true): then true, with taken up to the change's sample. In
    // place: chunks are read where they stand (see PeakSignal::nextInPlace).
    template <class Give>
    bool run(const std::uint8_t* samples, std::size_t count, std::size_t& taken, bool inPlace, Give give);

    double delay_; // samples between a change and the centre of the peak of v it gives
    PeakSignal signal_;
    PeakRuns runs_;
    PeakChanges bookkeeping_;
    // The chunk whose runs wait for the signal of the next, and the next's.
    std::array<PeakChunk, 2> chunks_;
    int next_ = 0;         // the next chunk's place
    bool waiting_ = false; // a chunk waits
    std::array<PeakChange, PeakRuns::MostChanges> changes_; // of the last chunk run
    int changeCount_ = 0;
    int nextChange_ = 0;     // the first of them not yet given
    std::int64_t read_ = 0;  // samples gone through the chunks
    std::int64_t given_ = 0; // samples taken by the caller
    double changeAt_ = 0;
};
