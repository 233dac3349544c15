// The run bookkeeping, run by run: the start of each (in its chunk) and its
// end, and the end of the hold after the best peak.
#include "PeakChanges.h"

#include <algorithm>

void PeakChanges::next(const PeakItems& chunk, Channel<PeakChange>& out) {
    for (int i = 0; i < chunk.count; ++i) {
        const PeakItem& item = chunk.items[std::size_t(i)];
        if (item.chunkEnd) {
            if (item.open && item.openStart >= chunkStart_) startRun(item.openStart, item.up, out);
            holdUntil(item.end, out);
            chunkStart_ = item.end;
            PeakChange& end = out.slot();
            end.sample = item.end;
            end.chunkEnd = true;
            out.push();
            return;
        }
        // A run that goes back into an earlier chunk started there.
        if (item.start >= chunkStart_) startRun(item.start, item.up, out);
        if (item.peak > best_.peak) best_ = {item.peak, item.peakAt, item.start, item.weight, item.moment};
        runOpen_ = false;
        closedAt_ = item.end;
    }
}

void PeakChanges::startRun(std::int64_t n, bool up, Channel<PeakChange>& out) {
    holdUntil(n, out);
    if (up != up_) {
        confirm(n, out);
        up_ = up;
    }
    runOpen_ = true;
}

void PeakChanges::holdUntil(std::int64_t n, Channel<PeakChange>& out) {
    if (runOpen_ || best_.peak == 0) return;
    // Held from the end of its run, for HoldSamples after its peak.
    const std::int64_t held = std::max(closedAt_, best_.peakAt + HoldSamples + 1);
    if (held >= n) return;
    confirm(held, out);
    up_ = !up_;
}

void PeakChanges::confirm(std::int64_t n, Channel<PeakChange>& out) {
    if (best_.peak > 0) {
        PeakChange& change = out.slot();
        change.sample = n;
        change.time = best_.centre() - delay_;
        change.chunkEnd = false;
        out.push();
    }
    best_ = {};
}
