// Which channel of a recording the decoder hears, and how loud: a fixed
// channel, the mean of all, or the one with the stronger signal, and the gain
// that brings a quiet recording up to a level that 8-bit samples hold well.
// Found by one pass over the whole file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

enum class ChannelChoice { Strongest, Left, Right, Mix };

struct ChannelPlan {
    int channel; // 0-based, or -1 for the mean of all channels
    float gain;  // 1 unless the recording is quiet
};

// The sums and the histograms of magnitude that the plan is made from: of
// each channel, and of the mean of all when the mean is heard.
struct ChannelTally;
struct ChannelTallies {
    ChannelTallies(ChannelChoice choice, int channels);
    ~ChannelTallies();
    // Tallies every frame that readFrames gives (interleaved, 0 at the end),
    // as floats or as 16-bit samples of full scale 32768 (8- and 16-bit PCM
    // read as shorts), summed in whole numbers.
    void add(const std::function<std::size_t(float* frames, std::size_t count)>& readFrames);
    void add(const std::function<std::size_t(std::int16_t* frames, std::size_t count)>& readFrames);
    // A mono file has one channel whatever the choice. The strength of a
    // channel is the variance of its samples, its level the magnitude that one
    // sample in LevelShare exceeds. A recording heard at a level below
    // QuietLevel is amplified to TargetLevel, by at most MaxGain; louder ones
    // are left as they are.
    ChannelPlan plan() const;

    static constexpr std::size_t BlockFrames = 8192; // frames tallied at a time

    ChannelChoice choice;
    int channels;
    int channel;        // heard unless the choice is Strongest: 0-based, or -1 for the mean
    double frames = 0;  // tallied
    std::vector<ChannelTally> tallies; // the last one for the mean
};

// A sample's value in -1 to 1: a float as it is, a short as libsndfile's
// normalised float of it, s / 32768 (exact).
inline float SampleValue(float x) {
    return x;
}
inline float SampleValue(std::int16_t s) {
    return float(s) * (1.0f / 32768);
}

// The heard channel of frames[0..count) (channel -1: the mean of all), times gain, into mono.
template <class Sample>
void TakeChannel(const Sample* frames, std::size_t count, int channels, int channel, float gain, float* mono) {
    if (channel >= 0) {
        for (std::size_t i = 0; i < count; ++i) mono[i] = gain * SampleValue(frames[i * channels + channel]);
    } else {
        for (std::size_t i = 0; i < count; ++i) {
            float s = 0;
            for (int ch = 0; ch < channels; ++ch) s += SampleValue(frames[i * channels + ch]);
            mono[i] = gain * s / float(channels);
        }
    }
}

constexpr double LevelShare = 10000;
constexpr float QuietLevel = 0.25f;
constexpr float TargetLevel = 0.5f;
constexpr float MaxGain = 32;
