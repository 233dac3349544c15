// The first stage of the peak finders: turns 8-bit tape samples (128 the zero
// line), a chunk of up to 64 at a time, into the detection signal v of the
// finder's kind and its peak follower, as the run bookkeeping looks at them:
// |v| at each sample, how far it stands above the threshold (half the
// follower, and a floor), and as bits: above it, and v > 0.
//  - Slope: v is the difference of the sums of the last six samples and the
//    six before them, a smoothed slope.
//  - Spike: v is the signal less the mean of the 64 samples around it.
// The result depends on the samples alone, not on how they are cut into chunks.
#pragma once

#include "ChangeFinder.h"

#include <array>
#include <cstdint>

struct PeakChunk {
    static constexpr int Size = 64;
    // Room behind the samples for a window of 16 read from any of them (the
    // runs read whole windows and leave out what lies past a run's end).
    static constexpr int Padding = 16;
    int length = 0; // samples in the chunk
    std::array<std::int16_t, Size + Padding> magnitude{}; // |v|, within 64 x 255
    std::array<std::int16_t, Size + Padding> excess{};    // |v| less the threshold
    std::uint64_t beyond = 0;                 // bit k: excess above 0
    std::uint64_t upward = 0;                 // bit k: v above 0
};

// The vector kernel of the slope finder: the widest the processor runs
// (AVX-512 or AVX2 where it has them), no wider than AVX2, or SSE2 whatever
// it has. All give the same chunks.
enum class VectorKernel { Widest, Avx2, Sse2 };

class PeakSignal {
  public:
    explicit PeakSignal(ChangeKind kind, VectorKernel kernel = VectorKernel::Widest);

    // The chunk of the next count samples (1 to PeakChunk::Size), after those of the chunks before.
    void next(const std::uint8_t* samples, int count, PeakChunk& out);
    // The same, read where the samples stand: the History samples before
    // them stand there too, as the stream had them. Saves a copy.
    void nextInPlace(const std::uint8_t* samples, int count, PeakChunk& out);
    // After chunks read in place, whose samples end at end: keeps the History
    // samples before it for next(), whose caller's samples may stand elsewhere.
    void keep(const std::uint8_t* end);

    static constexpr int History = 64; // samples before a chunk that v looks back on

    // Samples between a change and the centre of the peak of v it gives.
    static double Delay(ChangeKind kind);

  private:
    template <ChangeKind Kind>
    void follow(const std::uint8_t* x, int count, PeakChunk& out);

    ChangeKind kind_;
    std::int32_t floor_; // the least threshold: rounding noise of a silent line stays below it
    bool avx512_;        // the slope finder runs the AVX-512 kernel
    bool avx2_;          // the slope finder runs the AVX2 kernel (on what AVX-512 leaves)
    // The History samples before the chunk, then the chunk's own.
    std::array<std::uint8_t, History + PeakChunk::Size> samples_;
    int length_ = 0;            // samples in the last chunk
    std::int32_t envelope_ = 0; // the peak follower after the last chunk's last sample
    std::int16_t slope_ = 0;    // the slope finder's v at that sample
};
