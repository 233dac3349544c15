// The search of the repair: each differing bit k moves (data sum - checksum
// byte) by w[k] modulo 256 when taken from the second copy, so a combination
// (a mask of taken bits) fits when its w add up to what the first copy lacks.
// Every mask but the two copies themselves is tried; the changed bits of the
// one that fits are the fewer of its taken and its left bits.
#include "RecordRepair.h"

#include <bit>
#include <vector>

namespace {

constexpr int ChecksumAt = 64;

} // namespace

std::uint8_t DataSum(const RecordCopy& copy) {
    unsigned sum = 0;
    for (int i = 0; i < ChecksumAt; ++i)
        sum += copy[i];
    return std::uint8_t(sum);
}

std::optional<RepairedRecord> RepairRecord(const RecordCopy& first, const RecordCopy& second) {
    struct Bit {
        int byte;
        std::uint8_t mask;
        int weight; // change of (sum - checksum) mod 256 when taken from the second copy
    };
    std::vector<Bit> differing;
    for (int i = 0; i <= ChecksumAt; ++i) {
        for (int b = 0; b < 8; ++b) {
            const std::uint8_t mask = std::uint8_t(1 << b);
            if ((first[i] & mask) == (second[i] & mask)) continue;
            const int change = (second[i] & mask) ? mask : -int(mask);
            differing.push_back({i, mask, i == ChecksumAt ? -change : change});
            if (int(differing.size()) > MaxDifferingBits) return std::nullopt;
        }
    }
    const int n = int(differing.size());
    if (n == 0) return std::nullopt;
    const int lack = (first[ChecksumAt] - DataSum(first)) & 0xFF;

    int fits = 0;
    unsigned fitting = 0;
    for (unsigned m = 1; m + 1 < (1u << n); ++m) {
        int moved = 0;
        for (int k = 0; k < n; ++k)
            if (m >> k & 1) moved += differing[k].weight;
        if ((moved & 0xFF) != lack) continue;
        ++fits;
        fitting = m;
    }
    if (fits != 1) return std::nullopt;
    const int taken = std::popcount(fitting);
    RepairedRecord repaired{first, taken < n - taken ? taken : n - taken};
    for (int k = 0; k < n; ++k)
        if (fitting >> k & 1) repaired.record[differing[k].byte] ^= differing[k].mask;
    return repaired;
}
