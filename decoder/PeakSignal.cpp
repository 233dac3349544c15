// The peak finders' first stage: v and the peak follower of a chunk, one
// instance per kind of detection signal.
#include "PeakSignal.h"

#include "PeakSlopeKernel.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr std::int32_t SpikeSpan = 64;
constexpr std::int32_t ThresholdDivisor = 2;

// v of the slope finder at sample k of x, which has the 2 x SlopeSpan
// samples before x[0] too: the sum of the last SlopeSpan samples less that of
// the SlopeSpan before.
std::int16_t SlopeAt(const std::uint8_t* x, int k) {
    std::int32_t sum = 0;
    for (int j = 0; j < SlopeSpan; ++j) sum += x[k - j] - x[k - SlopeSpan - j];
    return std::int16_t(sum);
}

// The peak follower e = max(|v|, e - e / 2^Shift) and the threshold
// e / 2 + floor at samples from..count of v, one at a time.
template <int Shift>
void FollowPeaks(const std::int16_t* v, int from, int count, std::int32_t& envelope, std::int32_t floor,
                 PeakChunk& out) {
    std::int32_t e = envelope;
    std::uint64_t beyond = out.beyond, upward = out.upward;
    for (int k = from; k < count; ++k) {
        const std::int32_t magnitude = std::abs(std::int32_t(v[k]));
        const std::int32_t decayed = e - (e >> Shift);
        e = magnitude > decayed ? magnitude : decayed;
        // e is never negative: a shift halves it.
        const std::int32_t excess = magnitude - (std::int32_t(std::uint32_t(e) >> 1) + floor);
        out.magnitude[std::size_t(k)] = std::int16_t(magnitude);
        out.excess[std::size_t(k)] = std::int16_t(excess);
        beyond |= std::uint64_t(excess > 0) << k;
        upward |= std::uint64_t(v[k] > 0) << k;
    }
    envelope = e;
    out.beyond = beyond, out.upward = upward;
}

#if defined(__SSE2__)
// The vector operations of the slope finder's kernel, 8 samples at a time.
struct Sse2Lanes {
    using V = __m128i;
    static constexpr int Width = 8;
    static V Zero() { return _mm_setzero_si128(); }
    static V Set(std::int16_t value) { return _mm_set1_epi16(value); }
    static V Add(V a, V b) { return _mm_add_epi16(a, b); }
    static V Sub(V a, V b) { return _mm_sub_epi16(a, b); }
    static V Max(V a, V b) { return _mm_max_epi16(a, b); }
    static V Abs(V a) { return _mm_max_epi16(a, _mm_sub_epi16(Zero(), a)); }
    static V Greater(V a, V b) { return _mm_cmpgt_epi16(a, b); }
    static V Double(V a) { return _mm_slli_epi16(a, 1); }
    template <int Bits>
    static V Halve(V a) { return _mm_srli_epi16(a, Bits); }
    // Each lane takes the one Lanes before it.
    template <int Lanes>
    static V Shift(V a) { return _mm_slli_si128(a, 2 * Lanes); }
    static V Widen(const std::uint8_t* at) {
        return _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(at)), Zero());
    }
    static V Load(const std::int16_t* at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at)); }
    static void Store(std::int16_t* at, V a) { _mm_storeu_si128(reinterpret_cast<__m128i*>(at), a); }
    static std::int32_t LastOf(V a) { return std::int16_t(_mm_extract_epi16(a, 7)); }
    // The last lane in every lane.
    static V Last(V a) {
        const V upper = _mm_shufflehi_epi16(a, 0xff);
        return _mm_unpackhi_epi64(upper, upper);
    }
    // The lanes make one stretch: the sums and greatest are whole already.
    static V SumAcross(V a) { return a; }
    template <class Table>
    static V MaxAcross(V a, const Table&) { return a; }
    // Bit k: lane k of a, then of b, is all ones.
    static std::uint64_t Bits(V a, V b) { return std::uint32_t(_mm_movemask_epi8(_mm_packs_epi16(a, b))); }
};

// The slope finder's kernel over groups of 16 samples.
void FollowSlopeSse2(const std::uint8_t* x, int groups, SlopeFollower& state, SlopeOut& out) {
    FollowSlope<Sse2Lanes, EnvelopeShift, SlopeSpan * 255>(x, groups, state, out);
}
#endif

// Whether the processor runs AVX2, and AVX-512 BW (and the build has their kernels).
bool HasAvx2() {
#if defined(LORVENIX_AVX2)
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
#else
    return false;
#endif
}
bool HasAvx512() {
#if defined(LORVENIX_AVX2)
    static const bool has = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw");
    return has;
#else
    return false;
#endif
}

} // namespace

PeakSignal::PeakSignal(ChangeKind kind, VectorKernel kernel)
    : kind_(kind), floor_(kind == ChangeKind::Slope ? SlopeSpan : SpikeSpan * 2), avx512_(kernel == VectorKernel::Widest && HasAvx512()),
      avx2_(kernel != VectorKernel::Sse2 && HasAvx2()) {
    static_assert(2 * SlopeSpan <= History && SpikeSpan <= History);
    samples_.fill(128); // the zero line before the first sample
}

double PeakSignal::Delay(ChangeKind kind) {
    // Slope: the peak stands between the fifth and the sixth sample back.
    // Spike: the sample 32 back, paired with the one after it.
    return kind == ChangeKind::Slope ? SlopeSpan - 0.5 : SpikeSpan / 2 - 0.5;
}

void PeakSignal::next(const std::uint8_t* samples, int count, PeakChunk& out) {
    // The last History samples become those before the new chunk (through a
    // copy, as the two may overlap: a fixed size the compiler copies inline).
    std::array<std::uint8_t, History> before;
    std::memcpy(before.data(), samples_.data() + length_, History);
    std::memcpy(samples_.data(), before.data(), History);
    if (count == PeakChunk::Size)
        std::memcpy(samples_.data() + History, samples, PeakChunk::Size); // the usual size, copied inline
    else
        std::memcpy(samples_.data() + History, samples, std::size_t(count));
    length_ = count;
    nextInPlace(samples_.data() + History, count, out);
}

void PeakSignal::keep(const std::uint8_t* end) {
    std::memcpy(samples_.data(), end - History, History);
    length_ = 0;
}

void PeakSignal::nextInPlace(const std::uint8_t* samples, int count, PeakChunk& out) {
    out.length = count;
    out.beyond = out.upward = 0;
    if (kind_ == ChangeKind::Slope)
        follow<ChangeKind::Slope>(samples, count, out);
    else
        follow<ChangeKind::Spike>(samples, count, out);
}

template <ChangeKind Kind>
void PeakSignal::follow(const std::uint8_t* __restrict x, int count, PeakChunk& out) {
    std::array<std::int16_t, PeakChunk::Size> v;
    static_assert(ThresholdDivisor == 2);
    int k = 0;
    if constexpr (Kind == ChangeKind::Slope) {
#if defined(__SSE2__)
        static_assert(PeakChunk::Size % 32 == 0);
        SlopeFollower state{envelope_, slope_, floor_};
        SlopeOut wide{out.magnitude.data(), out.excess.data()};
#if defined(LORVENIX_AVX2)
        // A whole chunk in one group of the AVX-512 kernel, or 32 samples a group of the AVX2 one.
        static_assert(PeakChunk::Size == 64);
        if (avx512_ && count == PeakChunk::Size) {
            k = count;
            FollowSlopeAvx512(x, 1, state, wide);
        } else if (avx2_) {
            k = count & ~31;
            FollowSlopeAvx2(x, k / 32, state, wide);
        }
#endif
        // What is left of 16 samples or more, 16 at a time.
        if (const int from = k; (k = count & ~15) > from) {
            SlopeOut narrow{out.magnitude.data() + from, out.excess.data() + from};
            FollowSlopeSse2(x + from, (k - from) / 16, state, narrow);
            wide.beyond |= narrow.beyond << from, wide.upward |= narrow.upward << from;
        }
        envelope_ = state.envelope, slope_ = state.slope;
        out.beyond = wide.beyond, out.upward = wide.upward;
#endif
        for (int i = k; i < count; ++i) v[std::size_t(i)] = slope_ = SlopeAt(x, i);
    } else {
        std::int32_t sum = 0;
        for (int j = 1; j <= SpikeSpan; ++j) sum += x[-j];
        for (int i = 0; i < count; ++i) {
            sum += x[i] - x[i - SpikeSpan];
            v[std::size_t(i)] = std::int16_t((x[i - SpikeSpan / 2] + x[i - SpikeSpan / 2 + 1]) * (SpikeSpan / 2) - sum);
        }
    }
    if (k < count) FollowPeaks<EnvelopeShift>(v.data(), k, count, envelope_, floor_, out);
}
