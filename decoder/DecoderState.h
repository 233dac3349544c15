// All state of the decoder that lives as long as the program: the sample
// stream and its block buffer, the bit detector's window, and the per-run and
// per-file state of the Read command. One object, so a test can start fresh.
#pragma once

#include <array>
#include <cstdint>

struct DecoderState {
    static constexpr int BufferSize = 100000;
    // The block of the WAV data read last, positions 1 to BufferSize (index 0 unused).
    std::array<std::uint8_t, BufferSize + 1> SampleBuffer{};
    std::int32_t SampleCount = 0;
};
