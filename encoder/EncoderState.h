// The state of the signal synthesis and of the record being written, for one
// run of the Write command at a time. The command resets what it needs before
// its first bit; a test can start from a fresh object.
#pragma once

#include <array>
#include <cstdint>

struct EncoderState {
    // True: table values are written as they stand (above the zero line); false: mirrored below it.
    bool SignalPolarity = true;
    // Samples written behind the header of the tape file; every bit adds 32.
    std::int32_t SamplesWritten = 0;
    // The 64 data bytes of the record being written and its checksum byte, so that
    // the second copy repeats the first exactly.
    std::array<std::uint8_t, 65> RecordBuffer{};
    // The sum of the 64 data bytes; its low byte is the checksum.
    std::uint16_t RecordSum = 0;
    // Records announced on the tape, taken from the FIAD header.
    std::uint16_t RecordCount = 0;
};
