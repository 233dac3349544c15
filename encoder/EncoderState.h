// The state of the signal synthesis for one run of the Write command.
#pragma once

#include <cstdint>

struct EncoderState {
    bool SignalPolarity = true;
    std::int32_t SamplesWritten = 0;
};
