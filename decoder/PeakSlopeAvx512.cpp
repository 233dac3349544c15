// The slope finder's kernel 32 samples at a time: the AVX-512 (BW) vector
// operations the kernel is built from, over four blocks of 8 lanes. This file
// alone is built for AVX-512; PeakSignal calls it only where the processor has it.
#include "PeakSlopeKernel.h"

#include <immintrin.h>

namespace {

struct Avx512Lanes {
    using V = __m512i;
    static constexpr int Width = 32;
    static V Zero() { return _mm512_setzero_si512(); }
    static V Set(std::int16_t value) { return _mm512_set1_epi16(value); }
    static V Add(V a, V b) { return _mm512_add_epi16(a, b); }
    static V Sub(V a, V b) { return _mm512_sub_epi16(a, b); }
    static V Max(V a, V b) { return _mm512_max_epi16(a, b); }
    static V Abs(V a) { return _mm512_abs_epi16(a); }
    static V Greater(V a, V b) { return _mm512_movm_epi16(_mm512_cmpgt_epi16_mask(a, b)); }
    static V Double(V a) { return _mm512_slli_epi16(a, 1); }
    template <int Bits>
    static V Halve(V a) { return _mm512_srli_epi16(a, Bits); }
    // Each lane takes the one Lanes before it, within each block of 8.
    template <int Lanes>
    static V Shift(V a) { return _mm512_bslli_epi128(a, 2 * Lanes); }
    static V Widen(const std::uint8_t* at) { return _mm512_cvtepu8_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(at))); }
    static V Load(const std::int16_t* at) { return _mm512_loadu_si512(at); }
    static void Store(std::int16_t* at, V a) { _mm512_storeu_si512(at, a); }
    template <int Block>
    static std::int32_t LastOfBlock(V a) { return std::int16_t(_mm_extract_epi16(_mm512_extracti32x4_epi32(a, Block), 7)); }
    static std::int32_t LastOf(V a) { return LastOfBlock<3>(a); }
    // The last lane in every lane.
    static V Last(V a) { return _mm512_permutexvar_epi16(_mm512_set1_epi16(31), a); }
    // The block before each block's place (zeros into the first).
    static V BlockUp(V a) { return _mm512_alignr_epi64(a, Zero(), 6); }
    // The sums within each block of 8, each after the sums of the blocks below it.
    static V SumAcross(V a) {
        const V totals = _mm512_unpackhi_epi64(_mm512_shufflehi_epi16(a, 0xff), _mm512_shufflehi_epi16(a, 0xff));
        V below = BlockUp(totals);
        below = Add(below, BlockUp(below));
        below = Add(below, _mm512_alignr_epi64(below, Zero(), 4));
        return Add(a, below);
    }
    // The greatest of each block of 8, those of the blocks below decayed into
    // it: the last lane of block b, decayed 1 to 24 samples, from the table
    // row read from 8 (b + 1) lanes before it, into the blocks above b.
    template <class Table>
    static V MaxAcross(V a, const Table& decays) {
        const V first = _mm512_maskz_loadu_epi16(0xffffff00u, decays.of(LastOfBlock<0>(a)) - 8);
        const V second = _mm512_maskz_loadu_epi16(0xffff0000u, decays.of(LastOfBlock<1>(a)) - 16);
        const V third = _mm512_maskz_loadu_epi16(0xff000000u, decays.of(LastOfBlock<2>(a)) - 24);
        return Max(Max(a, first), Max(second, third));
    }
    // Bit k: lane k of a, then of b, is all ones.
    static std::uint64_t Bits(V a, V b) {
        return std::uint64_t(_mm512_movepi16_mask(a)) | std::uint64_t(_mm512_movepi16_mask(b)) << 32;
    }
};

} // namespace

void FollowSlopeAvx512(const std::uint8_t* x, int groups, SlopeFollower& state, SlopeOut& out) {
    FollowSlope<Avx512Lanes, EnvelopeShift, SlopeSpan * 255>(x, groups, state, out);
}
