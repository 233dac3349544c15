// The peak finders' changes as the caller takes its samples, and the factory of all finders.
#include "PeakChangeFinder.h"

#include "SignalConditioner.h"


PeakChangeFinder::PeakChangeFinder(ChangeKind kind) : delay_(PeakSignal::Delay(kind)), pipeline_(kind) {}

bool PeakChangeFinder::scan(const std::uint8_t* samples, std::size_t count, std::size_t& taken) {
    // Samples are numbered from the first the finder was given; these are
    // from given_ on, and may begin with some it has put into the pipeline already.
    const std::int64_t start = given_, end = given_ + std::int64_t(count);
    for (;;) {
        if (held_) {
            if (heldSample_ >= end) break;
            held_ = false;
            changeAt_ = heldTime_;
            given_ = heldSample_ + 1;
            taken = std::size_t(given_ - start);
            return true;
        }
        if (read_ < end) read_ += std::int64_t(pipeline_.put(samples + (read_ - start), std::size_t(end - read_)));
        const PeakChange* change = pipeline_.next();
        if (change == nullptr) {
            if (read_ >= end) break;
        } else if (!change->chunkEnd) {
            held_ = true;
            heldSample_ = change->sample;
            heldTime_ = change->time;
        }
    }
    given_ = end;
    taken = count;
    return false;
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
