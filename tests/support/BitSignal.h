// Bits to cassette samples for tests: a 0 bit is one half-wave of 32 samples,
// a 1 bit two half-waves of 16, and every half-wave has the other polarity
// from the one before, so the polarity changes at every cell boundary. Each
// half-wave rises to a single peak 4 samples before its end, so every cell
// peaks at the same place, as a tape's signal does. Samples never rest on 128.
#pragma once

#include <cstdint>
#include <vector>

class BitSignal {
public:
    static constexpr int CellSamples = 32;
    static constexpr int PeakHeight = 90; // the peak lies at 128 + 90 or 128 - 90

    void bit(int value) {
        if (value) {
            halfWave(CellSamples / 2);
            halfWave(CellSamples / 2);
        } else {
            halfWave(CellSamples);
        }
    }
    // Most significant bit first.
    void byte(std::uint8_t value) {
        for (int b = 7; b >= 0; --b) bit(value >> b & 1);
    }
    void bits(int value, int count) {
        for (int i = 0; i < count; ++i) bit(value);
    }
    // Raw samples, e.g. noise or silence; the polarity goes on where it was.
    void raw(const std::vector<std::uint8_t>& more) { samples.insert(samples.end(), more.begin(), more.end()); }

    std::vector<std::uint8_t> samples;
    bool positive = true;

private:
    void halfWave(int length) {
        const int peak = length - 4;
        for (int i = 0; i < length; ++i) {
            // Rises steadily to the peak, then falls back towards the zero line.
            const int height = i <= peak ? 10 + (PeakHeight - 10) * i / peak : PeakHeight - 25 * (i - peak);
            samples.push_back(std::uint8_t(positive ? 128 + height : 128 - height));
        }
        positive = !positive;
    }
};
