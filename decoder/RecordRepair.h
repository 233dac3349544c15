// Repair of a record whose two copies both fail their checksum: takes the two
// copies (64 data bytes and the checksum byte each) and gives the record built
// from them bit by bit, where they differ, whose checksum matches; or nothing.
// A repair is a guess: an 8-bit checksum also fits 1 in 256 wrong
// combinations. So it is tried only where the copies differ in at most
// MaxDifferingBits bits (at most 2^4 combinations, of which a wrong one fits
// about 1 time in 18 when the right one is not among them, as when both
// copies misread the same bit), and it holds only when exactly one of all
// the combinations fits.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

using RecordCopy = std::array<std::uint8_t, 65>;

// The low byte of the sum of the 64 data bytes: what the checksum byte must be.
std::uint8_t DataSum(const RecordCopy& copy);

struct RepairedRecord {
    RecordCopy record;
    int changedBits; // the bits guessed wrong in the nearer copy and taken from the other
};

constexpr int MaxDifferingBits = 4;

std::optional<RepairedRecord> RepairRecord(const RecordCopy& first, const RecordCopy& second);
