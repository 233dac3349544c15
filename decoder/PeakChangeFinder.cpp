// The peak finders' pass over each chunk, their changes as the caller takes
// its samples, and the factory of all finders.
#include "PeakChangeFinder.h"

#include "SignalConditioner.h"

#include <algorithm>

PeakChangeFinder::PeakChangeFinder(ChangeKind kind, VectorKernel kernel)
    : delay_(PeakSignal::Delay(kind)), signal_(kind, kernel), bookkeeping_(PeakSignal::Delay(kind)) {}

bool PeakChangeFinder::scan(const std::uint8_t* samples, std::size_t count, std::size_t& taken) {
    // Samples are numbered from the first the finder was given; these are
    // from given_ on, and may begin with some it has gone through already.
    const std::int64_t start = given_, end = given_ + std::int64_t(count);
    for (;;) {
        if (nextChange_ < changeCount_) {
            const PeakChange& change = changes_[std::size_t(nextChange_)];
            if (change.sample >= end) break;
            ++nextChange_;
            changeAt_ = change.time;
            given_ = change.sample + 1;
            taken = std::size_t(given_ - start);
            return true;
        }
        // The signal of the next chunk, if there are samples for it, goes
        // before the runs of the one before: the two do not wait on each other.
        PeakChunk& waiting = chunks_[std::size_t(next_ ^ 1)];
        const bool more = read_ < end;
        if (more) {
            const int length = int(std::min<std::int64_t>(PeakChunk::Size, end - read_));
            signal_.next(samples + (read_ - start), length, chunks_[std::size_t(next_)]);
            read_ += length;
        }
        if (waiting_) {
            changeCount_ = runs_.next(waiting, bookkeeping_, changes_.data());
            nextChange_ = 0;
        }
        waiting_ = more;
        next_ ^= int(more);
        if (!more && changeCount_ == nextChange_) break;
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
