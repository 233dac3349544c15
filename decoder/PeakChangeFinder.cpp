// The peak finders' pass over each chunk, their changes as the caller takes
// its samples (one a call, or all of a block to a sink), and the factory of all finders.
#include "PeakChangeFinder.h"

#include "SignalConditioner.h"

#include <algorithm>

PeakChangeFinder::PeakChangeFinder(ChangeKind kind, VectorKernel kernel)
    : delay_(PeakSignal::Delay(kind)), signal_(kind, kernel), bookkeeping_(PeakSignal::Delay(kind)) {}

template <class Give>
bool PeakChangeFinder::run(const std::uint8_t* samples, std::size_t count, std::size_t& taken, bool inPlace,
                           Give give) {
    // Samples are numbered from the first the finder was given; these are
    // from given_ on, and may begin with some it has gone through already.
    const std::int64_t start = given_, end = given_ + std::int64_t(count);
    bool readInPlace = false;
    for (;;) {
        if (nextChange_ < changeCount_) {
            const PeakChange& change = changes_[std::size_t(nextChange_)];
            if (change.sample >= end) break;
            ++nextChange_;
            if (give(change)) {
                given_ = change.sample + 1;
                taken = std::size_t(given_ - start);
                return true;
            }
            continue;
        }
        // The signal of the next chunk, if there are samples for it, goes
        // before the runs of the one before: the two do not wait on each other.
        PeakChunk& waiting = chunks_[std::size_t(next_ ^ 1)];
        const bool more = read_ < end;
        if (more) {
            const int length = int(std::min<std::int64_t>(PeakChunk::Size, end - read_));
            const std::uint8_t* const at = samples + (read_ - start);
            // Read where they stand once the samples before them are the caller's too.
            if (inPlace && read_ - start >= PeakSignal::History) {
                signal_.nextInPlace(at, length, chunks_[std::size_t(next_)]);
                readInPlace = true;
            } else {
                signal_.next(at, length, chunks_[std::size_t(next_)]);
            }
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
    if (readInPlace) signal_.keep(samples + (read_ - start));
    given_ = end;
    taken = count;
    return false;
}

bool PeakChangeFinder::scan(const std::uint8_t* samples, std::size_t count, std::size_t& taken) {
    return run(samples, count, taken, false, [this](const PeakChange& change) {
        changeAt_ = change.time;
        return true;
    });
}

void PeakChangeFinder::feed(const std::uint8_t* samples, std::size_t count, ChangeSink& sink) {
    std::size_t taken = 0;
    run(samples, count, taken, true, [&sink](const PeakChange& change) {
        sink.change(change.time);
        return false;
    });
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
