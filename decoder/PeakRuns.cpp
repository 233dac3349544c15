// The runs of a chunk: from one sample beyond the threshold to the next by
// the bits of the chunk, adding up each run's samples. The open run is kept
// in locals over the chunk.
#include "PeakRuns.h"

#include <algorithm>
#include <bit>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Adds samples from..to of the chunk, whose first sample is numbered first, to
// a run that starts at sample start: the sums of their excess and of its
// moment about start, and their highest |v| and its first sample if it beats peak.
void AddSpan(const PeakChunk& chunk, int from, int to, std::int64_t first, std::int64_t start,
             std::int64_t& weight, std::int64_t& moment, std::int32_t& peak, std::int64_t& peakAt) {
#if defined(__SSE2__)
    // Eight samples at a time, those past the span masked off.
    const __m128i lanes = _mm_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7);
    const __m128i ones = _mm_set1_epi16(1);
    const __m128i end = _mm_set1_epi16(std::int16_t(to));
    __m128i weights = _mm_setzero_si128(), moments = _mm_setzero_si128(), peaks = _mm_setzero_si128();
    for (int at = from; at < to; at += 8) {
        const __m128i index = _mm_add_epi16(lanes, _mm_set1_epi16(std::int16_t(at)));
        const __m128i inside = _mm_cmplt_epi16(index, end);
        const __m128i w = _mm_and_si128(inside, _mm_loadu_si128(reinterpret_cast<const __m128i*>(chunk.excess.data() + at)));
        const __m128i a = _mm_and_si128(inside, _mm_loadu_si128(reinterpret_cast<const __m128i*>(chunk.magnitude.data() + at)));
        weights = _mm_add_epi32(weights, _mm_madd_epi16(w, ones));
        moments = _mm_add_epi32(moments, _mm_madd_epi16(w, index));
        peaks = _mm_max_epi16(peaks, a);
    }
    const auto sum = [](__m128i v) {
        v = _mm_add_epi32(v, _mm_shuffle_epi32(v, 0x4e));
        v = _mm_add_epi32(v, _mm_shuffle_epi32(v, 0xb1));
        return std::int64_t(_mm_cvtsi128_si32(v));
    };
    peaks = _mm_max_epi16(peaks, _mm_shuffle_epi32(peaks, 0x4e));
    peaks = _mm_max_epi16(peaks, _mm_shuffle_epi32(peaks, 0xb1));
    peaks = _mm_max_epi16(peaks, _mm_shufflelo_epi16(peaks, 0xb1));
    const std::int64_t added = sum(weights);
    // The moments were taken about the chunk's first sample.
    moment += sum(moments) + added * (first - start);
    weight += added;
    const std::int32_t highest = std::int16_t(_mm_cvtsi128_si32(peaks));
    if (highest > peak) {
        int at = from;
        while (chunk.magnitude[std::size_t(at)] != highest) ++at;
        peak = highest, peakAt = first + at;
    }
#else
    for (int at = from; at < to; ++at) {
        const std::int32_t w = chunk.excess[std::size_t(at)];
        const std::int32_t a = chunk.magnitude[std::size_t(at)];
        weight += w;
        moment += std::int64_t(w) * (first + at - start);
        if (a > peak) peak = a, peakAt = first + at;
    }
#endif
}

} // namespace

void PeakRuns::next(const PeakChunk& chunk, PeakChanges& out) {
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
            out.runStarts(start, up);
        }
        // The run goes on to the next sample not beyond the threshold its way.
        const std::uint64_t along = beyond & (up ? upward : ~upward);
        const int end = std::min(count, p + std::countr_zero(~(along >> p)));
        AddSpan(chunk, p, end, first_, start, weight, moment, peak, peakAt);
        p = end;
        if (p == count) break;
        out.runEnds({start, first_ + p, weight, moment, peakAt, peak});
        open = false;
    }
    first_ += count;
    out.chunkEnds(first_);
    open_ = open;
    up_ = up;
    run_ = {start, 0, weight, moment, peakAt, peak};
}
