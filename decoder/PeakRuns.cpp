// The runs of a chunk: from one sample beyond the threshold to the next by
// the bits of the chunk, adding up each run's samples 16 at a time. The open
// run and the bookkeeping are kept in locals over the chunk.
#include "PeakRuns.h"

#include <algorithm>
#include <bit>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

#if defined(__SSE2__)
// The sums of a run's samples in windows of 16, the lanes past its end left
// out, with no branch on the samples: the same sums, bit for bit, as one
// sample at a time. Loads and sums of 8 lanes of 16 bits.
struct RunWindow {
    static __m128i Load(const std::int16_t* at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at)); }

    // Lanes 0-7 and 8-15 of the window: within the run (all ones) or past its end.
    __m128i inLow, inHigh;
    RunWindow(int left) {
        const __m128i count = _mm_set1_epi16(std::int16_t(left));
        inLow = _mm_cmpgt_epi16(count, _mm_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7));
        inHigh = _mm_cmpgt_epi16(count, _mm_setr_epi16(8, 9, 10, 11, 12, 13, 14, 15));
    }
    // The sum of the excess over the window's samples, and of it times each one's lane.
    void sums(const std::int16_t* excess, std::int32_t& added, std::int32_t& turned) const {
        const __m128i low = _mm_and_si128(Load(excess), inLow), high = _mm_and_si128(Load(excess + 8), inHigh);
        const __m128i ones = _mm_set1_epi16(1);
        const __m128i count = _mm_add_epi32(_mm_madd_epi16(low, ones), _mm_madd_epi16(high, ones));
        const __m128i moment = _mm_add_epi32(_mm_madd_epi16(low, _mm_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7)),
                                             _mm_madd_epi16(high, _mm_setr_epi16(8, 9, 10, 11, 12, 13, 14, 15)));
        // Both four-lane sums at once: the count's in lane 0, the moment's in lane 2.
        __m128i both = _mm_add_epi32(_mm_unpacklo_epi64(count, moment), _mm_unpackhi_epi64(count, moment));
        both = _mm_add_epi32(both, _mm_shuffle_epi32(both, 0xb1));
        added = _mm_cvtsi128_si32(both);
        turned = _mm_cvtsi128_si32(_mm_unpackhi_epi64(both, both));
    }
    // The highest |v| of the window's samples (those past the run's end count
    // as -1) and the lane of its first sample.
    int highest(const std::int16_t* magnitude, int& lane) const {
        const __m128i low = _mm_or_si128(Load(magnitude), _mm_xor_si128(inLow, _mm_set1_epi16(-1)));
        const __m128i high = _mm_or_si128(Load(magnitude + 8), _mm_xor_si128(inHigh, _mm_set1_epi16(-1)));
        __m128i top = _mm_max_epi16(low, high);
        top = _mm_max_epi16(top, _mm_shuffle_epi32(top, 0x4e));
        top = _mm_max_epi16(top, _mm_shuffle_epi32(top, 0xb1));
        top = _mm_max_epi16(top, _mm_srli_epi32(top, 16));
        const int value = std::int16_t(_mm_cvtsi128_si32(top));
        const __m128i all = _mm_set1_epi16(std::int16_t(value));
        const int at = _mm_movemask_epi8(_mm_packs_epi16(_mm_cmpeq_epi16(low, all), _mm_cmpeq_epi16(high, all)));
        lane = std::countr_zero(unsigned(at));
        return value;
    }
};
#endif

// Adds samples from..to of the chunk, whose first sample is numbered first, to
// a run that starts at sample start: the sums of their excess and of its
// moment about start, and their highest |v| and its first sample if it beats peak.
void AddSpan(const PeakChunk& chunk, int from, int to, std::int64_t first, std::int64_t start,
             std::int64_t& weight, std::int64_t& moment, std::int32_t& peak, std::int64_t& peakAt) {
    // Within a chunk the sums fit 32 bits (64 x 64 x 64 x 255 for the moment).
    std::int32_t added = 0, turned = 0;
#if defined(__SSE2__)
    static_assert(PeakChunk::Padding >= 16);
    for (int at = from; at < to; at += 16) {
        const RunWindow window(to - at);
        std::int32_t sum = 0, lanes = 0;
        window.sums(chunk.excess.data() + at, sum, lanes);
        added += sum;
        turned += lanes + sum * at;
        int lane = 0;
        const std::int32_t top = window.highest(chunk.magnitude.data() + at, lane);
        if (top > peak) peak = top, peakAt = first + at + lane;
    }
#else
    for (int at = from; at < to; ++at) {
        const std::int32_t w = chunk.excess[std::size_t(at)];
        const std::int32_t a = chunk.magnitude[std::size_t(at)];
        added += w;
        turned += w * at;
        if (a > peak) peak = a, peakAt = first + at;
    }
#endif
    // The moments were taken about the chunk's first sample.
    moment += std::int64_t(turned) + std::int64_t(added) * (first - start);
    weight += added;
}

} // namespace

int PeakRuns::next(const PeakChunk& chunk, PeakChanges& bookkeeping, PeakChange* out) {
    PeakChange* const begin = out;
    PeakChanges book = bookkeeping;
    const int count = chunk.length;
    const std::uint64_t beyond = chunk.beyond;
    const std::uint64_t upward = chunk.upward;
    bool open = open_;
    bool up = up_;
    std::int64_t start = run_.start, weight = run_.weight, moment = run_.moment, peakAt = run_.peakAt;
    std::int32_t peak = run_.peak;
    int p = 0;
    while (p < count) {
        if (!open) {
            const std::uint64_t ahead = beyond >> p;
            if (ahead == 0) break;
            p += std::countr_zero(ahead);
            open = true;
            start = peakAt = first_ + p;
            weight = moment = 0;
            peak = 0;
            up = (upward >> p) & 1;
            book.runStarts(start, up, out);
        }
        // The run goes on to the next sample not beyond the threshold its way.
        const std::uint64_t along = beyond & (up ? upward : ~upward);
        const int end = std::min(count, p + std::countr_zero(~(along >> p)));
        AddSpan(chunk, p, end, first_, start, weight, moment, peak, peakAt);
        p = end;
        if (p == count) break;
        book.runEnds({start, first_ + p, weight, moment, peakAt, peak});
        open = false;
    }
    first_ += count;
    if (!open) book.holdUntil(first_, out);
    bookkeeping = book;
    open_ = open;
    up_ = up;
    run_ = {start, 0, weight, moment, peakAt, peak};
    return int(out - begin);
}
