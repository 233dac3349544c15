// The stream decoder: the tape-file loop runs in a coroutine whose sample
// supply suspends it when the fed samples are used up, so that it pulls its
// samples as before while its caller pushes them.
#include "TapeDecoder.h"

#include "ReadDriver.h"
#include "SampleStream.h"

#include <algorithm>
#include <cstring>

namespace {

// What the recording is read in at a time: a small buffer, and few switches
// into the decoding, each a pair of system calls.
constexpr std::size_t FeedBlock = 65536;

// Moves up to count - filled samples from source (left of them) into into + filled.
void Take(std::uint8_t* into, std::size_t count, std::size_t& filled, const std::uint8_t*& source, std::size_t& left) {
    const std::size_t n = std::min(count - filled, left);
    if (n == 0) return;
    std::memcpy(into + filled, source, n);
    source += n;
    left -= n;
    filled += n;
}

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
    if (c_.listener) c_.listener->ended(ReadEnd(outcome_, c_.flags.UserBreak));
}

std::size_t TapeDecoder::Supply::read(std::uint8_t* into, std::size_t count) {
    TapeDecoder& d = owner_;
    std::size_t filled = 0;
    for (;;) {
        if (d.abandoned_) throw Abandoned{};
        const std::size_t before = filled;
        const std::uint8_t* backlog = d.backlog_.data() + d.backlogAt_;
        std::size_t backlogLeft = d.backlog_.size() - d.backlogAt_;
        Take(into, count, filled, backlog, backlogLeft);
        d.backlogAt_ = d.backlog_.size() - backlogLeft;
        if (backlogLeft == 0) d.backlog_.clear(), d.backlogAt_ = 0;
        Take(into, count, filled, d.block_, d.blockLeft_);
        d.taken_ += std::int64_t(filled - before);
        if (filled == count || d.finished_ || d.cancelled_) return filled;
        if (filled > 0 && d.refill_ == Refill::AsItComes) return filled;
        d.coroutine_.suspend();
    }
}

void TapeDecoder::feed(const std::uint8_t* samples, std::size_t count) {
    if (coroutine_.ended() || cancelled_) return;
    if (coroutine_.running()) {
        backlog_.insert(backlog_.end(), samples, samples + count);
        return;
    }
    // The decoding takes the block in place: it suspends only once it has taken all of it, or ends.
    block_ = samples;
    blockLeft_ = count;
    coroutine_.resume();
    block_ = nullptr;
    blockLeft_ = 0;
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
    std::vector<std::uint8_t> block(FeedBlock);
    while (!decoder.ended()) {
        const std::size_t n = ReadRecording(state, block.data(), block.size());
        if (n == 0) {
            decoder.finish();
            return;
        }
        decoder.feed(block.data(), n);
    }
}
