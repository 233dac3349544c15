// Record copies for the tests of the merge and the repair: 64 random data
// bytes of a seed with their checksum, and a copy with bits inverted (bit 0
// the top bit of byte 0, as the tape sends it first).
#pragma once

#include "RecordRepair.h"

#include <initializer_list>
#include <random>

inline RecordCopy RandomRecord(std::mt19937& random) {
    RecordCopy copy{};
    for (int i = 0; i < 64; ++i) copy[i] = std::uint8_t(random());
    copy[64] = DataSum(copy);
    return copy;
}

inline RecordCopy Flipped(RecordCopy copy, std::initializer_list<int> bits) {
    for (const int bit : bits) copy[bit / 8] ^= std::uint8_t(0x80 >> bit % 8);
    return copy;
}
