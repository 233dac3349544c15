// The TI-99/4A cassette signal as 8-bit samples at 44100 per second: a bit is
// a cell of 32 samples that begins with a change of polarity, a 1 bit changes
// again in the middle; a byte is 8 bits, the most significant first. Takes bits
// and bytes, gives samples to a SampleOutput and keeps SignalPolarity and
// SamplesWritten of an EncoderState up to date.
#pragma once

#include "EncoderState.h"
#include "SampleOutput.h"

#include <array>
#include <cstdint>

// The shape of one half-wave of a 0 bit: a slow rise, a late peak, a sharp fall.
constexpr std::array<std::uint8_t, 32> LongHalfWave = {
    132, 137, 142, 142, 142, 142, 142, 142, 142, 142, 142, 142, 142, 142, 142, 142,
    142, 142, 142, 143, 145, 146, 149, 154, 162, 176, 194, 211, 218, 204, 174, 138};
// Each of the two halves of a 1 bit.
constexpr std::array<std::uint8_t, 16> ShortHalfWave = {
    143, 152, 150, 145, 144, 148, 154, 160, 169, 181, 197, 212, 214, 197, 166, 136};

constexpr int SamplesPerBit = 32;

class TapeSignal {
public:
    TapeSignal(EncoderState& state, SampleOutput& output) : state_(state), output_(output) {}

    // One half-wave; leaves the polarity inverted.
    void WriteZeroBit();
    // A whole wave of two short halves; leaves the polarity as it found it.
    void WriteOneBit();
    void WriteTapeByte(std::uint8_t value);

private:
    EncoderState& state_;
    SampleOutput& output_;
};
