// The peak finders' chunks (v and the peak follower of each, one instance per
// kind of detection signal), their run bookkeeping, and the factory of all finders.
#include "PeakChangeFinder.h"

#include "SignalConditioner.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdlib>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr std::int32_t SlopeSpan = 6;
constexpr std::int32_t SpikeSpan = 64;

// v of the slope finder at sample k of x, which has the 2 x SlopeSpan
// samples before x[0] too: the sum of the last SlopeSpan samples less that of
// the SlopeSpan before.
std::int16_t SlopeAt(const std::uint8_t* x, int k) {
    std::int32_t sum = 0;
    for (int j = 0; j < SlopeSpan; ++j) sum += x[k - j] - x[k - SlopeSpan - j];
    return std::int16_t(sum);
}

// The chunk's samples as the finders' run bookkeeping looks at them.
struct ChunkSignal {
    std::int16_t* magnitude; // |v|
    std::int16_t* excess;    // |v| less the threshold
    std::uint64_t beyond = 0; // bit k: excess above 0
    std::uint64_t upward = 0; // bit k: v above 0
};

// The peak follower e = max(|v|, e - e / 2^Shift) and the threshold
// e / 2 + floor at samples from..count of v, one at a time.
template <int Shift>
void FollowPeaks(const std::int16_t* v, int from, int count, std::int32_t& envelope, std::int32_t floor,
                 ChunkSignal& out) {
    std::int32_t e = envelope;
    std::uint64_t beyond = out.beyond, upward = out.upward;
    for (int k = from; k < count; ++k) {
        const std::int32_t magnitude = std::abs(std::int32_t(v[k]));
        const std::int32_t decayed = e - (e >> Shift);
        e = magnitude > decayed ? magnitude : decayed;
        // e is never negative: a shift halves it.
        const std::int32_t excess = magnitude - (std::int32_t(std::uint32_t(e) >> 1) + floor);
        out.magnitude[k] = std::int16_t(magnitude);
        out.excess[k] = std::int16_t(excess);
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
// samples, comes from a table. Values within Top: v stays within 16 bits.
template <int Shift, int Top>
void FollowSlopeBy16(const std::uint8_t* x, int groups, std::int32_t& envelope, std::int32_t floor, ChunkSignal& out) {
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
    __m128i vs = _mm_set1_epi16(SlopeAt(x, -1));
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
        const std::array<std::int16_t, 8>& decayed = Decays[std::size_t(e)];
        __m128i peak = _mm_loadu_si128(reinterpret_cast<const __m128i*>(decayed.data()));
        // Mostly the e before the group, decayed, stays above every |v| of it: then it is e throughout.
        if (_mm_movemask_epi8(_mm_cmpgt_epi16(magnitude, peak)) == 0) {
            e = decayed[7];
        } else {
            __m128i within = _mm_max_epi16(magnitude, decay(_mm_slli_si128(magnitude, 2)));
            within = _mm_max_epi16(within, decay(decay(_mm_slli_si128(within, 4))));
            within = _mm_max_epi16(within, decay(decay(decay(decay(_mm_slli_si128(within, 8))))));
            peak = _mm_max_epi16(peak, within);
            e = _mm_extract_epi16(peak, 7);
        }
        const __m128i excess = _mm_sub_epi16(magnitude, _mm_add_epi16(_mm_srli_epi16(peak, 1), floors));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out.magnitude + at), magnitude);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out.excess + at), excess);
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
    out.beyond = beyond, out.upward = upward;
}
#endif

} // namespace

PeakChangeFinder::PeakChangeFinder(ChangeKind kind)
    : kind_(kind),
      // Slope: the peak stands between the fourth and fifth sample back.
      // Spike: the sample 32 back, paired with the one after it.
      delay_(kind == ChangeKind::Slope ? SlopeSpan - 0.5 : SpikeSpan / 2 - 0.5),
      floor_(kind == ChangeKind::Slope ? SlopeSpan : SpikeSpan * 2) {
    static_assert(2 * SlopeSpan <= History && SpikeSpan <= History);
    samples_.fill(128); // the zero line before the first sample
}

bool PeakChangeFinder::scan(const std::uint8_t* samples, std::size_t count, std::size_t& taken) {
    std::size_t i = 0;
    while (i < count) {
        // The chunk may hold samples already, read ahead of the last change.
        if (pos_ == length_) {
            const int size = int(std::min<std::size_t>(Chunk, count - i));
            if (kind_ == ChangeKind::Slope)
                startChunk<ChangeKind::Slope>(samples + i, size);
            else
                startChunk<ChangeKind::Spike>(samples + i, size);
        }
        const int limit = pos_ + int(std::min<std::size_t>(length_ - pos_, count - i));
        if (nextChange_ < changeCount_ && changes_[std::size_t(nextChange_)].at < limit) {
            const Change& change = changes_[std::size_t(nextChange_++)];
            changeAt_ = change.time;
            i += std::size_t(change.at + 1 - pos_);
            pos_ = change.at + 1;
            taken = i;
            return true;
        }
        i += std::size_t(limit - pos_);
        pos_ = limit;
    }
    taken = i;
    return false;
}

void PeakChangeFinder::findChanges() {
    // The state stays in locals over the chunk.
    std::int32_t side = side_;
    Run run = run_;
    Best best = best_;
    changeCount_ = 0;
    nextChange_ = 0;
    // The samples beyond the threshold in the direction looked for.
    std::uint64_t along = beyond_ & (side > 0 ? upward_ : ~upward_);
    int p = 0;
    while (p < length_) {
        if (run.weight == 0) {
            // With no run open, only a sample beyond the threshold or the end
            // of the hold after the best peak can do anything.
            const std::uint64_t ahead = beyond_ >> p;
            std::int64_t next = ahead != 0 ? p + std::countr_zero(ahead) : length_;
            if (best.peak > 0)
                next = std::min(next, std::max<std::int64_t>(p, best.peakAt + HoldSamples + 1 - chunkStart_));
            if (next >= length_) break;
            p = int(next);
        }
        if ((along >> p) & 1) {
            // The run goes on to the next sample not beyond the threshold that way.
            const int end = std::min(length_, p + std::countr_zero(~(along >> p)));
            for (; p < end; ++p) run.add(chunkStart_ + p, magnitude_[std::size_t(p)], excess_[std::size_t(p)]);
            continue;
        }
        // A sample that ends the run; beyond the threshold, it is the other way.
        const std::int64_t n = chunkStart_ + p;
        const bool against = (beyond_ >> p) & 1;
        if (run.weight > 0) closeRun(run, best);
        if (against || (best.peak > 0 && n - best.peakAt > HoldSamples)) {
            if (best.peak > 0) changes_[std::size_t(changeCount_++)] = {p, best.centre() - delay_};
            best = {};
            side = -side;
            along = beyond_ & ~along;
            if (against) run.add(n, magnitude_[std::size_t(p)], excess_[std::size_t(p)]);
        }
        ++p;
    }
    side_ = side;
    run_ = run;
    best_ = best;
}

template <ChangeKind Kind>
void PeakChangeFinder::startChunk(const std::uint8_t* samples, int count) {
    // The last History samples become those before the new chunk (through a
    // copy, as the two may overlap: a fixed size the compiler copies inline).
    std::array<std::uint8_t, History> before;
    std::memcpy(before.data(), samples_.data() + length_, History);
    std::memcpy(samples_.data(), before.data(), History);
    if (count == Chunk)
        std::memcpy(samples_.data() + History, samples, Chunk); // the usual size, copied inline
    else
        std::memcpy(samples_.data() + History, samples, std::size_t(count));
    chunkStart_ += length_;
    length_ = count;
    pos_ = 0;
    const std::uint8_t* __restrict x = samples_.data() + History;
    std::array<std::int16_t, Chunk> v;
    ChunkSignal signal{magnitude_.data(), excess_.data()};
    static_assert(ThresholdDivisor == 2);
    int k = 0;
    if constexpr (Kind == ChangeKind::Slope) {
#if defined(__SSE2__)
        static_assert(Chunk % 16 == 0);
        k = count & ~15;
        FollowSlopeBy16<EnvelopeShift, SlopeSpan * 255>(x, k / 16, envelope_, floor_, signal);
#endif
        for (int i = k; i < count; ++i) v[std::size_t(i)] = SlopeAt(x, i);
    } else {
        std::int32_t sum = 0;
        for (int j = 1; j <= SpikeSpan; ++j) sum += x[-j];
        for (int i = 0; i < count; ++i) {
            sum += x[i] - x[i - SpikeSpan];
            v[std::size_t(i)] = std::int16_t((x[i - SpikeSpan / 2] + x[i - SpikeSpan / 2 + 1]) * (SpikeSpan / 2) - sum);
        }
    }
    if (k < count) FollowPeaks<EnvelopeShift>(v.data(), k, count, envelope_, floor_, signal);
    beyond_ = signal.beyond;
    upward_ = signal.upward;
    findChanges();
}

void PeakChangeFinder::closeRun(Run& run, Best& best) {
    if (run.peak > best.peak) best = {run.peak, run.peakAt, run.start, run.weight, run.moment};
    run = {};
}

std::unique_ptr<ChangeFinder> MakeChangeFinder(ChangeKind kind) {
    if (kind == ChangeKind::Crossing) return std::make_unique<SignalConditioner>();
    return std::make_unique<PeakChangeFinder>(kind);
}

const char* ChangeKindName(ChangeKind kind) {
    switch (kind) {
    case ChangeKind::Slope: return "slope";
    case ChangeKind::Spike: return "spike";
    case ChangeKind::Crossing: return "zero-crossing";
    }
    return "";
}
