// The channel plan: sums and a histogram of magnitudes per channel (and of the
// mean, when that is heard), a block and a channel at a time; from floats in
// double, or from shorts in whole numbers.
#include "ChannelChoice.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

constexpr std::size_t BlockFrames = ChannelTallies::BlockFrames;
constexpr int Bins = 4096; // of magnitude, 0 to full scale

} // namespace

struct ChannelTally {
    double sum = 0, squares = 0;
    // The shorts' sums in whole numbers (of 2^-15 and 2^-30), exact.
    std::int64_t shortSum = 0, shortSquares = 0;
    // One more than Bins: the shorts' loop counts full scale, -32768, above
    // the top bin, and level() takes it as the top bin's.
    std::vector<std::uint64_t> bins = std::vector<std::uint64_t>(Bins + 1);
    // A block of n values, step apart, summed in locals (the sums then wait on
    // no store); a value that is no number lands in the top bin.
    void add(const float* values, std::size_t n, std::size_t step) {
        double blockSum = 0, blockSquares = 0;
        std::uint64_t* const counts = bins.data();
        for (std::size_t i = 0; i < n; ++i) {
            const float v = values[i * step];
            blockSum += v;
            blockSquares += double(v) * v;
            const float bin = std::fabs(v) * Bins;
            ++counts[bin < Bins - 1 ? int(bin) : Bins - 1];
        }
        sum += blockSum;
        squares += blockSquares;
    }
    // Shorts s, worth s / 32768, in whole numbers; |s| / 32768 x Bins is |s| / 8.
    void add(const std::int16_t* values, std::size_t n, std::size_t step) {
        static_assert(Bins == 32768 / 8);
        std::int64_t blockSum = 0, blockSquares = 0;
        std::uint64_t* const counts = bins.data();
        for (std::size_t i = 0; i < n; ++i) {
            const std::int32_t v = values[i * step];
            blockSum += v;
            blockSquares += v * v;
            ++counts[std::abs(v) >> 3];
        }
        shortSum += blockSum;
        shortSquares += blockSquares;
    }
    double variance(double frames) const {
        if (frames == 0) return 0;
        const double mean = (sum + double(shortSum) * 0x1p-15) / frames;
        return (squares + double(shortSquares) * 0x1p-30) / frames - mean * mean;
    }
    // The magnitude that one sample in LevelShare exceeds.
    float level(double frames) const {
        double above = double(bins[Bins]);
        for (int b = Bins - 1; b > 0; --b) {
            above += double(bins[b]);
            if (above * LevelShare >= frames) return float(b) / Bins;
        }
        return 0;
    }
};

namespace {

template <class Sample>
void Add(ChannelTallies& t, const std::function<std::size_t(Sample* frames, std::size_t count)>& readFrames) {
    std::vector<Sample> block(BlockFrames * std::size_t(t.channels));
    std::vector<float> mixed(t.channel < 0 ? BlockFrames : 0);
    for (std::size_t n; (n = readFrames(block.data(), BlockFrames)) > 0;) {
        for (int ch = 0; ch < t.channels; ++ch)
            t.tallies[std::size_t(ch)].add(block.data() + ch, n, std::size_t(t.channels));
        if (t.channel < 0) {
            // The mean as the conversion hears it (a gain of 1 changes no value).
            TakeChannel(block.data(), n, t.channels, -1, 1.0f, mixed.data());
            t.tallies[std::size_t(t.channels)].add(mixed.data(), n, 1);
        }
        t.frames += double(n);
    }
}

} // namespace

ChannelTallies::ChannelTallies(ChannelChoice choice, int channels)
    : choice(choice), channels(channels), channel(0), tallies(std::size_t(channels) + 1) {
    if (channels > 1) {
        if (choice == ChannelChoice::Left) channel = 0;
        if (choice == ChannelChoice::Right) channel = 1;
        if (choice == ChannelChoice::Mix) channel = -1;
    }
}
ChannelTallies::~ChannelTallies() = default;

void ChannelTallies::add(const std::function<std::size_t(float* frames, std::size_t count)>& readFrames) {
    Add(*this, readFrames);
}
void ChannelTallies::add(const std::function<std::size_t(std::int16_t* frames, std::size_t count)>& readFrames) {
    Add(*this, readFrames);
}

ChannelPlan ChannelTallies::plan() const {
    int heard = channel;
    if (channels > 1 && choice == ChannelChoice::Strongest) {
        for (int ch = 1; ch < channels; ++ch)
            if (tallies[std::size_t(ch)].variance(frames) > tallies[std::size_t(heard)].variance(frames)) heard = ch;
    }
    const float level = tallies[std::size_t(heard < 0 ? channels : heard)].level(frames);
    const float gain = level > 0 && level < QuietLevel ? std::min(TargetLevel / level, MaxGain) : 1.0f;
    return {heard, gain};
}
