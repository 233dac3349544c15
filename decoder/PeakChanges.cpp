// The run bookkeeping, run by run: the start of each and its end, and the end
// of the hold after the best peak.
#include "PeakChanges.h"

#include <algorithm>

void PeakChanges::runStarts(std::int64_t n, bool up) {
    holdUntil(n);
    if (up != up_) {
        confirm(n);
        up_ = up;
    }
    runOpen_ = true;
}

void PeakChanges::runEnds(const PeakRun& run) {
    if (run.peak > best_.peak) best_ = {run.peak, run.peakAt, run.start, run.weight, run.moment};
    runOpen_ = false;
    closedAt_ = run.end;
}

void PeakChanges::holdUntil(std::int64_t n) {
    if (runOpen_ || best_.peak == 0) return;
    // Held from the end of its run, for HoldSamples after its peak.
    const std::int64_t held = std::max(closedAt_, best_.peakAt + HoldSamples + 1);
    if (held >= n) return;
    confirm(held);
    up_ = !up_;
}

void PeakChanges::confirm(std::int64_t n) {
    if (best_.peak > 0) changes_[std::size_t(count_++)] = {n, best_.centre() - delay_};
    best_ = {};
}
