// The stream decoder: the tape-file loop runs in a coroutine whose sample
// supply suspends it when the fed samples are used up, so that it pulls its
// samples as before while its caller pushes them.
#include "TapeDecoder.h"

#include "ReadDriver.h"
#include "SampleStream.h"

#include <algorithm>
#include <cstring>

namespace {

// Fed samples already taken are dropped once this many have gathered.
constexpr std::size_t KeptTaken = std::size_t(1) << 20;

} // namespace

TapeDecoder::TapeDecoder(ReadContext& c, ReadOutcome& outcome, Refill refill)
    : c_(c), outcome_(outcome), refill_(refill), supply_(*this), coroutine_([this] { run(); }) {
    c_.state.Supply = &supply_;
}

TapeDecoder::~TapeDecoder() {
    if (!coroutine_.started() || coroutine_.ended() || coroutine_.running()) {
        c_.state.Supply = nullptr;
        return;
    }
    abandoned_ = true;
    try {
        coroutine_.resume();
    } catch (...) {
        // Abandoned on purpose, or by an error already on its way to the caller.
    }
    c_.state.Supply = nullptr;
}

void TapeDecoder::run() {
    ReadTapeFiles(c_, outcome_);
    outcome_.samples = c_.state.SampleCount;
    if (c_.listener)
        c_.listener->ended({outcome_.samples, outcome_.tapeFilesFound, outcome_.tapeFilesWithError,
                            c_.flags.UserBreak, outcome_.fileListFull});
}

std::size_t TapeDecoder::Supply::read(std::uint8_t* into, std::size_t count) {
    TapeDecoder& d = owner_;
    std::size_t filled = 0;
    for (;;) {
        if (d.abandoned_) throw Abandoned{};
        const std::size_t n = std::min(count - filled, d.pending_.size() - d.pendingAt_);
        if (n > 0) std::memcpy(into + filled, d.pending_.data() + d.pendingAt_, n);
        d.pendingAt_ += n;
        d.taken_ += std::int64_t(n);
        filled += n;
        if (filled == count || d.finished_ || d.cancelled_) return filled;
        if (filled > 0 && d.refill_ == Refill::AsItComes) return filled;
        d.coroutine_.suspend();
    }
}

void TapeDecoder::feed(const std::uint8_t* samples, std::size_t count) {
    if (coroutine_.ended() || cancelled_) return;
    if (pendingAt_ == pending_.size() || pendingAt_ >= KeptTaken) {
        pending_.erase(pending_.begin(), pending_.begin() + std::ptrdiff_t(pendingAt_));
        pendingAt_ = 0;
    }
    pending_.insert(pending_.end(), samples, samples + count);
    if (coroutine_.running()) return;
    coroutine_.resume();
    if (c_.listener) c_.listener->progress(taken_);
}

void TapeDecoder::finish() {
    finished_ = true;
    if (!coroutine_.running()) coroutine_.resume();
}

void TapeDecoder::cancel() {
    cancelled_ = true;
    c_.flags.UserBreak = true;
    if (!coroutine_.running()) coroutine_.resume();
}

void FeedRecording(TapeDecoder& decoder, DecoderState& state) {
    std::vector<std::uint8_t> block(DecoderState::BufferSize);
    while (!decoder.ended()) {
        const std::size_t n = ReadRecording(state, block.data(), block.size());
        if (n == 0) {
            decoder.finish();
            return;
        }
        decoder.feed(block.data(), n);
    }
}
