// The change finders give the same changes, at the same samples and times to
// the last bit, however the samples are cut into calls: one at a time, in
// pieces shorter, as long as and longer than a finder's chunk, all at once,
// or one sample in the call after each change, on tapes and on a slow sweep
// whose runs go on over several chunks. A finder reads ahead of the change it
// gives, so this is what keeps a stream fed block by block (or live) reading
// as a whole file does. Fed a block at a time, to a sink, a finder gives
// the same changes at the same times. The slope finder's SSE2, AVX2 and
// AVX-512 kernels give the same changes too.
#include "ChangeFinder.h"
#include "Impairments.h"
#include "PeakChangeFinder.h"
#include "TapeImage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>

namespace {

struct Change {
    std::size_t at; // samples taken when it was given
    double time;
    bool operator==(const Change&) const = default;
};

// Every change the finder gives over samples fed in pieces of piece samples
// (the last one shorter), then the zero line that brings the last through.
// The call after each change is offered only one sample when trickle is
// set, though the finder read ahead on more. A peak finder runs the kernel given.
std::vector<Change> Changes(ChangeKind kind, const Samples& samples, std::size_t piece, bool trickle = false,
                            VectorKernel kernel = VectorKernel::Widest) {
    const std::unique_ptr<ChangeFinder> finder =
        kind == ChangeKind::Crossing ? MakeChangeFinder(kind) : std::make_unique<PeakChangeFinder>(kind, kernel);
    std::vector<Change> changes;
    Samples fed = samples;
    fed.insert(fed.end(), std::size_t(finder->lag()), 128);
    std::size_t at = 0;
    while (at < fed.size()) {
        const std::size_t end = std::min(fed.size(), (at / piece + 1) * piece);
        bool changed = false;
        while (at < end) {
            const std::size_t offered = trickle && changed ? 1 : end - at;
            std::size_t taken = 0;
            changed = finder->scan(&fed[at], offered, taken);
            EXPECT_GT(taken, 0u);
            EXPECT_LE(taken, offered);
            at += taken;
            if (changed) changes.push_back({at, finder->changeTime()});
        }
    }
    return changes;
}

// A tape file, AC-coupled and noisy as a console's output reaches a sound
// card, between stretches of hiss, as 8-bit samples.
Samples WornTape() {
    TapeImage tape;
    tape.noise(3000, 6).tapeFile(PatternRecords(3), 40).noise(5000, 6, 7);
    Signal signal;
    for (const std::uint8_t s : tape.samples()) signal.push_back((float(s) - 128) / 128);
    signal = WithNoise(HighPass(signal, 2000), 20);
    Samples out;
    for (const float v : signal) out.push_back(std::uint8_t(std::clamp(128 + std::lround(v * 100), 0L, 255L)));
    return out;
}

// A sine sweeping from 60 Hz up to 3 kHz in 2 s, with a little noise: at
// its low end a run of v beyond the threshold goes on over several chunks.
Samples Sweep() {
    Signal signal;
    double phase = 0;
    const std::size_t count = 2 * 44100;
    for (std::size_t i = 0; i < count; ++i) {
        phase += 2 * M_PI * (60 + 2940 * double(i) / double(count)) / 44100;
        signal.push_back(0.5f * float(std::sin(phase)));
    }
    signal = WithNoise(signal, 30);
    Samples out;
    for (const float v : signal) out.push_back(std::uint8_t(std::clamp(128 + std::lround(v * 127), 0L, 255L)));
    return out;
}

// Bytes of every value, and full-scale square waves of changing widths: v
// and the follower at their limits.
Samples Extremes() {
    Samples out;
    std::uint32_t seed = 7;
    const auto random = [&] { return (seed = seed * 1664525u + 1013904223u) >> 16; };
    for (int i = 0; i < 40000; ++i) out.push_back(std::uint8_t(random()));
    for (int width = 1; width < 200; width += 3)
        for (int i = 0; i < 40 * width; ++i) out.push_back((i / width) % 2 ? 255 : 0);
    return out;
}

TEST(ChangeFinder, GivesTheSameChangesHoweverTheSamplesAreCut) {
    TapeImage clean;
    clean.tapeFile(PatternRecords(3), 40);
    const Samples worn = WornTape(), sweep = Sweep();
    const std::pair<const char*, const Samples*> signals[] = {{"clean", &clean.samples()}, {"worn", &worn}, {"sweep", &sweep}};
    for (const ChangeKind kind : {ChangeKind::Slope, ChangeKind::Spike, ChangeKind::Crossing})
        for (const VectorKernel kernel : {VectorKernel::Widest, VectorKernel::Sse2})
            for (const auto& [name, samples] : signals) {
                SCOPED_TRACE(std::string(ChangeKindName(kind)) + ", " + name +
                             (kernel == VectorKernel::Sse2 ? ", SSE2" : ", widest kernel"));
                const std::vector<Change> whole = Changes(kind, *samples, samples->size(), false, kernel);
                // A tape file of 3 records, or the sweep, holds thousands of changes.
                EXPECT_GT(whole.size(), 5000u);
                for (const std::size_t piece : {1, 7, 16, 33, 48, 63, 64, 65, 4096}) {
                    SCOPED_TRACE("pieces of " + std::to_string(piece));
                    EXPECT_EQ(Changes(kind, *samples, piece, false, kernel), whole);
                }
                EXPECT_EQ(Changes(kind, *samples, samples->size(), true, kernel), whole) << "one sample after each change";
            }
}

// The times of the changes a finder gives over the samples and the zero line
// after them, one a call from scan(), or (piece > 0) to a sink, fed in
// blocks of piece samples (the last one shorter); then the time of now().
std::vector<double> Times(ChangeKind kind, const Samples& samples, std::size_t piece) {
    struct Sink : ChangeSink {
        std::vector<double> times;
        void change(double time) override { times.push_back(time); }
    } sink;
    const std::unique_ptr<ChangeFinder> finder = MakeChangeFinder(kind);
    Samples fed = samples;
    fed.insert(fed.end(), std::size_t(finder->lag()), 128);
    for (std::size_t at = 0, taken = 0; at < fed.size(); at += taken) {
        if (piece > 0) {
            taken = std::min(piece, fed.size() - at);
            finder->feed(&fed[at], taken, sink);
        } else if (finder->scan(&fed[at], fed.size() - at, taken)) {
            sink.change(finder->changeTime());
        }
    }
    sink.times.push_back(finder->now());
    return sink.times;
}

TEST(ChangeFinder, GivesTheSameChangesFedBlockByBlock) {
    TapeImage clean;
    clean.tapeFile(PatternRecords(3), 40);
    const Samples worn = WornTape(), sweep = Sweep(), extremes = Extremes();
    for (const ChangeKind kind : {ChangeKind::Slope, ChangeKind::Spike, ChangeKind::Crossing})
        for (const Samples* samples : {&clean.samples(), &worn, &sweep, &extremes}) {
            SCOPED_TRACE(ChangeKindName(kind));
            const std::vector<double> given = Times(kind, *samples, 0);
            EXPECT_GT(given.size(), 5000u);
            for (const std::size_t piece : {1, 63, 64, 65, 130, 65536}) {
                SCOPED_TRACE("blocks of " + std::to_string(piece));
                EXPECT_EQ(Times(kind, *samples, piece), given);
            }
        }
}

// Where the processor has AVX2 (and AVX-512), its kernels give what SSE2
// gives, on tapes and on the extremes of v.
TEST(ChangeFinder, TheSlopeKernelsGiveTheSameChanges) {
#if defined(__x86_64__) || defined(__i386__)
    if (!__builtin_cpu_supports("avx2")) GTEST_SKIP() << "no AVX2 here";
#else
    GTEST_SKIP() << "no AVX2 here";
#endif
    TapeImage clean;
    clean.tapeFile(PatternRecords(3), 40);
    const Samples worn = WornTape(), sweep = Sweep(), extremes = Extremes();
    for (const Samples* samples : {&clean.samples(), &worn, &sweep, &extremes}) {
        const std::vector<Change> narrow = Changes(ChangeKind::Slope, *samples, samples->size(), false, VectorKernel::Sse2);
        EXPECT_GT(narrow.size(), 5000u);
        EXPECT_EQ(Changes(ChangeKind::Slope, *samples, samples->size()), narrow) << "the widest kernel";
        EXPECT_EQ(Changes(ChangeKind::Slope, *samples, samples->size(), false, VectorKernel::Avx2), narrow) << "AVX2";
    }
}

} // namespace
