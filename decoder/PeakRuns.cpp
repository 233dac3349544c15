// The runs of a chunk: from one sample beyond the threshold to the next by
// the bits of the chunk, adding up each run's samples. The open run and the
// bookkeeping are kept in locals over the chunk.
#include "PeakRuns.h"

#include <algorithm>
#include <bit>

namespace {

// Adds samples from..to of the chunk, whose first sample is numbered first, to
// a run that starts at sample start: the sums of their excess and of its
// moment about start, and their highest |v| and its first sample if it beats peak.
void AddSpan(const PeakChunk& chunk, int from, int to, std::int64_t first, std::int64_t start,
             std::int64_t& weight, std::int64_t& moment, std::int32_t& peak, std::int64_t& peakAt) {
    // Within a chunk the sums fit 32 bits (64 x 64 x 64 x 255 for the moment).
    std::int32_t added = 0, turned = 0;
    for (int at = from; at < to; ++at) {
        const std::int32_t w = chunk.excess[std::size_t(at)];
        const std::int32_t a = chunk.magnitude[std::size_t(at)];
        added += w;
        turned += w * at;
        if (a > peak) peak = a, peakAt = first + at;
    }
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
