// The framer's states: hunting for a leader, reading the header, searching
// for the next copy's sync, collecting a copy's 65 bytes. A copy counts as
// read only from a sync found at its place; as good only when its checksum
// holds and few of its cells went unseen, so that bytes made of a dropout's
// silence never count, whatever their sum.
#include "TapeFramer.h"

#include "TapeLayout.h"

#include <algorithm>
#include <cmath>

namespace {

// A leader is longer than any run of zero bits inside a tape file (a
// record of zeros: 73 zero bytes with the syncs).
constexpr int LeaderZeros = 700;
// A run of zeros this long is a leader tone, so a dropout does not end it.
constexpr int LeaderBridge = 256;
// A record's sync: of its 64 zeros, the last ones before 0xFF.
constexpr int SyncZeros = 16;
constexpr int CopyBits = 65 * 8;
using tapelayout::CopyCells;
// A copy with more cells unseen than this is no copy read whole.
constexpr int MaxWeakCells = 16;
// The deadline of a sync: this many cells, and a share of the distance from the last place known.
constexpr double WindowCells = 16;
constexpr double WindowShare = 0.04;
// A splice moves the places by less than a quarter copy for the copies after it to be placed.
constexpr double SpliceShift = CopyCells / 4;
constexpr double SpliceAgree = 8;
// The first cells of a leader, while the clock settles on its speed, are not measured.
constexpr int SettleCells = 64;
// Record syncs within this many cells of a leader tone's end, with no header between, show a header lost.
constexpr double HeaderLostWithin = 3 * CopyCells;
// A record count is one byte.
constexpr int MaxRecords = 255;
// A file whose header was damaged ends after this many copies missed in a row.
constexpr int DamagedHeaderMisses = 4;

} // namespace

double TapeFramer::predicted(int copy) const {
    return anchorTime_ + (DataPosition(copy) - anchorPos_) * cell_;
}

double TapeFramer::window(int copy) const {
    return WindowCells + WindowShare * std::fabs(DataPosition(copy) - anchorPos_);
}

void TapeFramer::countSync(int value, double cell, bool seen) {
    if (value == 0) {
        if (ones_ > 0) zeros_ = 0, ones_ = 0, zeroCellSum_ = 0, zeroCells_ = 0;
        if (seen && ++zeros_ > SettleCells) zeroCellSum_ += cell, ++zeroCells_;
    } else if (zeros_ > 0) {
        ++ones_;
    }
}

void TapeFramer::bit(int value, double time, double cell, bool seen) {
    if (state_ == State::Collect) {
        collect(value, seen, time);
        return;
    }
    countSync(value, cell, seen);
    if (ones_ == 8 && zeros_ >= LeaderZeros) {
        if (file_) endFile(time);
        startFile(time);
        return;
    }
    if (ones_ == 8 && zeros_ >= LeaderBridge && state_ == State::Search && !file_->countsAgree && lastPlaced_ < 0 &&
        !strayHeld_ && !provisionalHeld_) {
        // The damaged header was noise inside the leader tone, whose true end is here.
        reading_.files.pop_back();
        file_ = nullptr;
        startFile(time);
        return;
    }
    if (zeros_ >= LeaderZeros && ones_ == 0) leaderHeard_ = true, leaderEnd_ = time;
    if (state_ == State::Hunt && leaderHeard_ && ones_ == 8 && zeros_ >= SyncZeros) headerLost(time);
    if (state_ == State::Header) {
        header(value);
    } else if (state_ == State::Search) {
        search(time);
        if (state_ == State::Search && ones_ == 8 && zeros_ >= SyncZeros) found(time);
    }
}

void TapeFramer::headerLost(double time) {
    leaderHeard_ = false;
    // Record syncs this soon after a leader tone: the header between them is gone.
    if (time - leaderEnd_ > HeaderLostWithin * cell_) {
        zeros_ = ones_ = 0;
        return;
    }
    // With the header, the place its records are reckoned from is gone (a
    // splice may have taken it with records behind it): the file is reported, not read.
    zeros_ = ones_ = 0;
    reading_.leaderFound = true;
    FileReading file;
    file.headerFound = false;
    file.countsAgree = false;
    file.cell = cell_;
    file.speed = 100.0 * BitClock::NominalCell / cell_;
    file.start = file.end = std::int64_t(leaderEnd_);
    reading_.files.push_back(file);
    if (sink_) sink_->fileRead(reading_.files.back());
}

void TapeFramer::startFile(double time) {
    reading_.leaderFound = true;
    leaderHeard_ = false;
    FileReading file;
    file.cell = zeroCells_ > 0 ? zeroCellSum_ / zeroCells_ : cell_;
    file.speed = 100.0 * BitClock::NominalCell / file.cell;
    file.start = std::int64_t(time);
    reading_.files.push_back(file);
    file_ = &reading_.files.back();
    anchorTime_ = time;
    anchorPos_ = 0;
    headerBits_ = 0;
    state_ = State::Header;
    zeros_ = ones_ = 0;
}

void TapeFramer::header(int value) {
    std::uint8_t& count = file_->counts[std::size_t(headerBits_ / 8)];
    count = std::uint8_t(count << 1 | value);
    if (++headerBits_ == 16) beginRecords(true);
}

void TapeFramer::beginRecords(bool headerWhole) {
    const auto [first, second] = file_->counts;
    file_->records = first;
    file_->countsAgree = headerWhole && first == second && first != 0;
    // With a damaged header, the records are looked for as far as any count
    // could reach (neither byte may hold the count), until copies stop turning up.
    const int slots = file_->countsAgree ? first : MaxRecords;
    file_->reads.assign(std::size_t(slots), RecordReads{});
    copies_ = 2 * slots;
    dataAt_.assign(std::size_t(copies_), 0);
    next_ = 0;
    misses_ = 0;
    lastPlaced_ = -1;
    lossSincePlaced_ = false;
    strayHeld_ = false;
    provisionalHeld_ = false;
    state_ = State::Search;
}

void TapeFramer::search(double time) {
    while (next_ < copies_ && time > predicted(next_) + window(next_) * cell_) {
        dataAt_[std::size_t(next_)] = predicted(next_);
        ++next_;
        ++misses_;
        if (!file_->countsAgree && misses_ >= DamagedHeaderMisses) next_ = copies_;
    }
    if (next_ >= copies_) endFile(time);
}

void TapeFramer::found(double time) {
    const double pos = anchorPos_ + (time - anchorTime_) / cell_;
    const int copy = int(std::lround((pos - DataPosition(0)) / CopyCells));
    pending_ = Pending{};
    pending_.at = time;
    if (copy >= next_ && copy < copies_ && std::fabs(pos - DataPosition(copy)) <= window(copy)) {
        pending_.copy = copy;
        pending_.certain = copy == lastPlaced_ + 1 && !lossSincePlaced_;
        anchorTime_ = time;
        anchorPos_ = DataPosition(copy);
    }
    zeros_ = ones_ = 0;
    state_ = State::Collect;
}

void TapeFramer::collect(int value, bool seen, double time) {
    Pending& p = pending_;
    p.bytes[std::size_t(p.bits / 8)] = std::uint8_t(p.bytes[std::size_t(p.bits / 8)] << 1 | value);
    if (!seen) ++p.weak;
    if (++p.bits < CopyBits) return;
    state_ = State::Search;
    if (p.copy >= 0) {
        next_ = p.copy + 1;
        misses_ = 0;
        if (p.certain) {
            settle(p);
        } else if (provisionalHeld_ && provisional_.copy + 1 == p.copy && agree(provisional_, p, provisional_.copy)) {
            settle(provisional_);
            settle(p);
        } else if (strayHeld_ && agree(stray_, p, p.copy - 1) && unread(p.copy - 1)) {
            // A copy found off its place just before this one is the copy before it.
            stray_.copy = p.copy - 1;
            settle(stray_);
            settle(p);
        } else {
            // Found where a copy stands after a gap: it counts once the copy after it agrees.
            provisional_ = p;
            provisionalHeld_ = true;
        }
        strayHeld_ = false;
    } else if (!resplice(p)) {
        stray_ = p;
        strayHeld_ = true;
    }
    search(time);
}

bool TapeFramer::Good(const Pending& copy) {
    return DataSum(copy.bytes) == copy.bytes[64] && copy.weak <= MaxWeakCells;
}

bool TapeFramer::agree(const Pending& first, const Pending& second, int copy) const {
    // first as copy, second the copy after it: a copy's length apart, both
    // good, alike when they are the two copies of one record, else not.
    if (copy < 0 || copy + 1 >= copies_) return false;
    if (std::fabs((second.at - first.at) / cell_ - CopyCells) > SpliceAgree) return false;
    return Good(first) && Good(second) && (first.bytes == second.bytes) == (copy % 2 == 0);
}

bool TapeFramer::unread(int copy) const {
    return copy >= 0 && !file_->reads[std::size_t(copy / 2)].copies[std::size_t(copy % 2)].read;
}

void TapeFramer::settle(const Pending& copy) {
    place(copy, true);
    lastPlaced_ = copy.copy;
    lossSincePlaced_ = false;
    if (provisionalHeld_ && provisional_.copy <= copy.copy) provisionalHeld_ = false;
}

bool TapeFramer::resplice(Pending& second) {
    // Two copies a copy apart off their places: the tape was cut or repeated
    // before them. They take the places nearest theirs when they agree with them.
    if (!strayHeld_) return false;
    const double strayPos = anchorPos_ + (stray_.at - anchorTime_) / cell_;
    const int first = int(std::lround((strayPos - DataPosition(0)) / CopyCells));
    if (std::fabs(strayPos - DataPosition(first)) > SpliceShift || !agree(stray_, second, first) || !unread(first) ||
        !unread(first + 1))
        return false;
    for (int j = next_; j < first; ++j) dataAt_[std::size_t(j)] = predicted(j);
    stray_.copy = first;
    second.copy = first + 1;
    settle(stray_);
    settle(second);
    anchorTime_ = second.at;
    anchorPos_ = DataPosition(first + 1);
    next_ = first + 2;
    misses_ = 0;
    strayHeld_ = false;
    return true;
}

void TapeFramer::place(const Pending& copy, bool whole) {
    RecordReads& record = file_->reads[std::size_t(copy.copy / 2)];
    CopyRead& read = record.copies[std::size_t(copy.copy % 2)];
    read.bytes = copy.bytes;
    read.read = true;
    bool sum = DataSum(copy.bytes) == copy.bytes[64];
    // The second copy of the last record may end in a flipped lowest checksum bit.
    if (!sum && copy.copy + 1 == copies_ && file_->countsAgree) sum = (DataSum(copy.bytes) ^ copy.bytes[64]) == 1;
    read.ok = whole && sum && copy.weak <= MaxWeakCells;
    dataAt_[std::size_t(copy.copy)] = copy.at;
    // The speed over the record pair: from one copy's data to the other's, else the clock's.
    const bool both = record.copies[0].read && record.copies[1].read;
    const double cell = both ? (dataAt_[std::size_t(copy.copy | 1)] - dataAt_[std::size_t(copy.copy & ~1)]) / CopyCells : cell_;
    record.speed = 100.0 * BitClock::NominalCell / cell;
}

void TapeFramer::lost(double) {
    // A dropout inside a leader tone: its zeros before and after it count as one run.
    if (state_ != State::Hunt || ones_ > 0 || zeros_ < LeaderBridge) zeros_ = ones_ = 0;
    lossSincePlaced_ = true;
    if (state_ == State::Collect) {
        // The copy ends where the signal did: read, and not good.
        if (pending_.copy >= 0) {
            if (pending_.certain) place(pending_, false);
            next_ = pending_.copy + 1;
        }
        state_ = State::Search;
    } else if (state_ == State::Header) {
        // The counts were lost with the signal: a damaged header.
        beginRecords(false);
    }
}

void TapeFramer::endFile(double time) {
    if (!file_) return;
    if (state_ == State::Collect && pending_.certain) place(pending_, false);
    for (int j = next_; j < copies_; ++j) dataAt_[std::size_t(j)] = predicted(j);
    for (std::size_t r = 0; r < file_->reads.size(); ++r)
        file_->reads[r].start = std::int64_t(dataAt_[2 * r] - 72 * cell_);
    if (!file_->countsAgree) {
        // The records found, up to the last one read.
        std::size_t keep = file_->reads.size();
        while (keep > 0 && !file_->reads[keep - 1].copies[0].read && !file_->reads[keep - 1].copies[1].read) --keep;
        file_->reads.resize(keep);
    }
    file_->end = std::int64_t(time);
    if (sink_) sink_->fileRead(*file_);
    file_ = nullptr;
    state_ = State::Hunt;
}

void TapeFramer::end(double time) {
    if (state_ == State::Header) beginRecords(false);
    // A leader tone that the data ended in: a tape file whose header is not on the recording.
    if (state_ == State::Hunt && leaderHeard_) headerLost(leaderEnd_);
    if (file_) endFile(time);
    reading_.samples = std::int64_t(time);
}
