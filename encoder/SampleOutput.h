// Collects the samples of the tape signal in a fixed block and appends each
// full block to the open tape sound file, so memory does not grow with the
// tape's length. flush() hands over what is left; nothing flushes on its own.
#pragma once

#include "BinaryFile.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

class SampleOutput {
public:
    explicit SampleOutput(BinaryFile& file) : file_(file) {}

    // count is at most one block; a bit cell (32 samples) never straddles two blocks.
    void append(const std::uint8_t* samples, std::size_t count) {
        if (used_ + count > buffer_.size()) flush();
        std::memcpy(buffer_.data() + used_, samples, count);
        used_ += count;
    }

    // Writes the collected samples to the file; IoError when that fails.
    void flush();

private:
    BinaryFile& file_;
    std::array<std::uint8_t, 1 << 16> buffer_;
    std::size_t used_ = 0;
};
