// The slope finder's kernel 16 samples at a time: the AVX2 vector operations
// the kernel is built from. This file alone is built for AVX2; PeakSignal
// calls it only where the processor has it.
#include "PeakSlopeKernel.h"

#include <immintrin.h>

namespace {

struct Avx2Lanes {
    using V = __m256i;
    static constexpr int Width = 16;
    static V Zero() { return _mm256_setzero_si256(); }
    static V Set(std::int16_t value) { return _mm256_set1_epi16(value); }
    static V Add(V a, V b) { return _mm256_add_epi16(a, b); }
    static V Sub(V a, V b) { return _mm256_sub_epi16(a, b); }
    static V Max(V a, V b) { return _mm256_max_epi16(a, b); }
    static V Abs(V a) { return _mm256_abs_epi16(a); }
    static V Greater(V a, V b) { return _mm256_cmpgt_epi16(a, b); }
    static V Double(V a) { return _mm256_slli_epi16(a, 1); }
    template <int Bits>
    static V Halve(V a) { return _mm256_srli_epi16(a, Bits); }
    // Each lane takes the one Lanes before it, within each half of 8.
    template <int Lanes>
    static V Shift(V a) { return _mm256_slli_si256(a, 2 * Lanes); }
    static V Widen(const std::uint8_t* at) { return _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at))); }
    static V Load(const std::int16_t* at) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at)); }
    static void Store(std::int16_t* at, V a) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(at), a); }
    static std::int32_t LastOf(V a) { return std::int16_t(_mm256_extract_epi16(a, 15)); }
    // The last lane in every lane.
    static V Last(V a) { return _mm256_permute4x64_epi64(_mm256_shufflehi_epi16(a, 0xff), 0xff); }
    // The sums within each half of 8, the upper half after the lower.
    static V SumAcross(V a) {
        const V lower = _mm256_permute2x128_si256(a, a, 0x08); // the lower half moved up, zeros below
        const V upper = _mm256_shufflehi_epi16(lower, 0xff);
        return Add(a, _mm256_unpackhi_epi64(upper, upper));
    }
    // The greatest of each half of 8, the lower half's decayed into the upper.
    template <class Table>
    static V MaxAcross(V a, const Table& decays) {
        const int lower = _mm_extract_epi16(_mm256_castsi256_si128(a), 7);
        const __m128i decayed = _mm_loadu_si128(reinterpret_cast<const __m128i*>(decays.of(lower)));
        return Max(a, _mm256_inserti128_si256(Zero(), decayed, 1));
    }
    // Bit k: lane k of a, then of b, is all ones.
    static std::uint64_t Bits(V a, V b) {
        return std::uint32_t(_mm256_movemask_epi8(_mm256_permute4x64_epi64(_mm256_packs_epi16(a, b), 0xd8)));
    }
};

} // namespace

void FollowSlopeAvx2(const std::uint8_t* x, int groups, SlopeFollower& state, SlopeOut& out) {
    FollowSlope<Avx2Lanes, EnvelopeShift, SlopeSpan * 255>(x, groups, state, out);
}
