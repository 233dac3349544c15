// The peak finders' first stage: v and the peak follower of a chunk, one
// instance per kind of detection signal.
#include "PeakSignal.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr std::int32_t SlopeSpan = 6;
constexpr std::int32_t SpikeSpan = 64;

// The peak follower loses 1/32 a sample: 1/e in one bit cell.
constexpr int EnvelopeShift = 5;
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
// The same, and v of the slope finder too, over groups x 16 samples of x, 8 at a
// time. v goes on from sample to sample by x[k] - 2 x[k - SlopeSpan] +
// x[k - 2 SlopeSpan], summed over the 8 in three steps of 1, 2 and 4 samples.
// Within the 8, each e is the greatest |v| of them up to it, decayed by its
// distance (the decay is monotonic, so it can be taken before or after the
// greatest), found in three such steps; the e before them, decayed 1 to 8
// samples, comes from a table. No branch: only the table look-up and the last
// max wait for the e before, so the groups overlap in the processor. Values
// within Top: v stays within 16 bits.
template <int Shift, int Top>
void FollowSlopeBy16(const std::uint8_t* x, int groups, std::int32_t& envelope, std::int16_t& slope, std::int32_t floor,
                     PeakChunk& out) {
    static constexpr auto Decays = [] {
        std::array<std::array<std::int16_t, 8>, Top + 1> decays{};
        for (int start = 0; start <= Top; ++start)
            for (int after = 0, e = start; after < 8; ++after)
                decays[std::size_t(start)][std::size_t(after)] = std::int16_t(e -= e >> Shift);
        return decays;
    }();
    const auto decay = [](__m128i e) { return _mm_sub_epi16(e, _mm_srli_epi16(e, Shift)); };
    const __m128i zero = _mm_setzero_si128();
    const __m128i floors = _mm_set1_epi16(std::int16_t(floor));
    __m128i vs = _mm_set1_epi16(slope);
    std::int32_t e = envelope;
    // v of the next 8 samples from their steps, after the v before them.
    const auto slopes = [&](__m128i step) {
        step = _mm_add_epi16(step, _mm_slli_si128(step, 2));
        step = _mm_add_epi16(step, _mm_slli_si128(step, 4));
        step = _mm_add_epi16(step, _mm_slli_si128(step, 8));
        // The last v before them, in every lane.
        const __m128i last = _mm_shufflehi_epi16(vs, 0xff);
        return vs = _mm_add_epi16(_mm_unpackhi_epi64(last, last), step);
    };
    // The follower over 8 samples of v: how far |v| stands above the threshold.
    const auto follow = [&](__m128i v, int at) {
        const __m128i magnitude = _mm_max_epi16(v, _mm_sub_epi16(zero, v));
        // The greatest |v| within the group, each decayed by its distance, does
        // not wait for e: only the last max and the table look-up do.
        __m128i within = _mm_max_epi16(magnitude, decay(_mm_slli_si128(magnitude, 2)));
        within = _mm_max_epi16(within, decay(decay(_mm_slli_si128(within, 4))));
        within = _mm_max_epi16(within, decay(decay(decay(decay(_mm_slli_si128(within, 8))))));
        const __m128i peak =
            _mm_max_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(Decays[std::size_t(e)].data())), within);
        e = _mm_extract_epi16(peak, 7);
        const __m128i excess = _mm_sub_epi16(magnitude, _mm_add_epi16(_mm_srli_epi16(peak, 1), floors));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out.magnitude.data() + at), magnitude);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out.excess.data() + at), excess);
        return _mm_cmpgt_epi16(excess, zero);
    };
    const auto load = [](const std::uint8_t* at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at)); };
    std::uint64_t beyond = 0, upward = 0;
    for (int g = 0; g < groups; ++g) {
        const std::uint8_t* at = x + 16 * g;
        const __m128i now = load(at), back = load(at - SlopeSpan), further = load(at - 2 * SlopeSpan);
        const auto step = [&](auto unpack) {
            return _mm_sub_epi16(_mm_add_epi16(unpack(now, zero), unpack(further, zero)),
                                 _mm_slli_epi16(unpack(back, zero), 1));
        };
        const __m128i low = slopes(step([](__m128i a, __m128i b) { return _mm_unpacklo_epi8(a, b); }));
        const __m128i lowBeyond = follow(low, 16 * g);
        const __m128i high = slopes(step([](__m128i a, __m128i b) { return _mm_unpackhi_epi8(a, b); }));
        const __m128i highBeyond = follow(high, 16 * g + 8);
        beyond |= std::uint64_t(_mm_movemask_epi8(_mm_packs_epi16(lowBeyond, highBeyond))) << (16 * g);
        upward |= std::uint64_t(_mm_movemask_epi8(_mm_packs_epi16(_mm_cmpgt_epi16(low, zero), _mm_cmpgt_epi16(high, zero))))
                  << (16 * g);
    }
    envelope = e;
    slope = std::int16_t(_mm_extract_epi16(vs, 7));
    out.beyond = beyond, out.upward = upward;
}
#endif

} // namespace

PeakSignal::PeakSignal(ChangeKind kind) : kind_(kind), floor_(kind == ChangeKind::Slope ? SlopeSpan : SpikeSpan * 2) {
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
    out.length = count;
    out.beyond = out.upward = 0;
    if (kind_ == ChangeKind::Slope)
        follow<ChangeKind::Slope>(count, out);
    else
        follow<ChangeKind::Spike>(count, out);
}

template <ChangeKind Kind>
void PeakSignal::follow(int count, PeakChunk& out) {
    const std::uint8_t* __restrict x = samples_.data() + History;
    std::array<std::int16_t, PeakChunk::Size> v;
    static_assert(ThresholdDivisor == 2);
    int k = 0;
    if constexpr (Kind == ChangeKind::Slope) {
#if defined(__SSE2__)
        static_assert(PeakChunk::Size % 16 == 0);
        k = count & ~15;
        FollowSlopeBy16<EnvelopeShift, SlopeSpan * 255>(x, k / 16, envelope_, slope_, floor_, out);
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
