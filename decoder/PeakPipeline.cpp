// The stages of a peak finder on the channels between them: on the finder's
// thread, or each on a worker of its own.
#include "PeakPipeline.h"

#include <algorithm>
#include <cstring>
#include <system_error>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// A block's samples into its line. A whole block goes past the cache
// (the first stage, on another core, reads it next), a short one through it.
void Copy(const std::uint8_t* from, int count, std::uint8_t* to) {
#if defined(__SSE2__)
    if (count == PeakChunk::Size) {
        for (int at = 0; at < count; at += 16)
            _mm_stream_si128(reinterpret_cast<__m128i*>(to + at),
                             _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + at)));
        return;
    }
#endif
    std::memcpy(to, from, std::size_t(count));
}

} // namespace

PeakPipeline::PeakPipeline(ChangeKind kind, Workers workers)
    : workers_(workers), signal_(kind), bookkeeping_(PeakSignal::Delay(kind)) {}

PeakPipeline::~PeakPipeline() {
    stop();
}

void PeakPipeline::start() {
    workers_ = Workers::Never; // asked once
    if (std::thread::hardware_concurrency() < 3) return;
    try {
        signalThread_ = std::thread(&PeakPipeline::runStage<std::uint8_t, PeakChunk>, this, &PeakPipeline::cutBlock,
                                    std::ref(blocks_), std::ref(chunks_));
        runsThread_ = std::thread(&PeakPipeline::runStage<PeakChunk, PeakChange>, this, &PeakPipeline::findChanges,
                                  std::ref(chunks_), std::ref(changes_));
        running_ = true;
    } catch (const std::system_error&) {
        // Not both to be had: the stages run on the finder's thread, from where the first left off.
        stop();
    }
}

void PeakPipeline::stop() {
    stop_.store(true, std::memory_order_release);
    blocks_.wake();
    chunks_.wake();
    changes_.wake();
    if (signalThread_.joinable()) signalThread_.join();
    if (runsThread_.joinable()) runsThread_.join();
    stop_.store(false, std::memory_order_relaxed);
    running_ = false;
}

std::size_t PeakPipeline::put(const std::uint8_t* samples, std::size_t count) {
    if (workers_ == Workers::OnLargePieces && count >= LargePiece) start();
    const std::int64_t blocks = (std::int64_t(count) + PeakChunk::Size - 1) / PeakChunk::Size;
    if (running_ && !blocks_.hasRoom(std::min(blocks, LeastBlocks))) return 0;
    std::size_t n = 0;
    while (n < count && blocks_.hasRoom(1)) {
        const int size = int(std::min<std::size_t>(PeakChunk::Size, count - n));
        Copy(samples + n, size, samples_[blocks_.slotNumber()].samples.data());
        blocks_.slot() = std::uint8_t(size);
        blocks_.push();
        n += std::size_t(size);
    }
#if defined(__SSE2__)
    _mm_sfence(); // the samples are in memory before the counts are published
#endif
    blocks_.publish();
    taken_ += std::int64_t(n);
    return n;
}

const PeakChange* PeakPipeline::next() {
    if (popPending_) {
        changes_.pop();
        popPending_ = false;
    }
    for (;;) {
        if (given_ == taken_) return nullptr;
        const PeakChange* item = changes_.front();
        if (item == nullptr && running_) {
            // None yet: what was read goes back, and the bell is read before looking again.
            changes_.release();
            const std::uint32_t bell = changes_.bell();
            item = changes_.front();
            if (item == nullptr) {
                std::atomic_thread_fence(std::memory_order_seq_cst);
                blocks_.wakeWaiters();
                changes_.wakeWaiters();
                changes_.awaitItem(bell);
                continue;
            }
        }
        if (item != nullptr) {
            popPending_ = true;
            if (item->chunkEnd) given_ = item->sample;
            return item;
        }
        // The stages' next step, here: the runs of a chunk made already, else the next chunk.
        changes_.release();
        chunks_.release();
        blocks_.release();
        if (findChanges() != Step::Done) cutBlock();
        chunks_.publish();
        changes_.publish();
    }
}

PeakPipeline::Step PeakPipeline::cutBlock() {
    const std::uint8_t* count = blocks_.front();
    if (count == nullptr) return Step::NoInput;
    if (!chunks_.hasRoom(1)) return Step::NoRoom;
    signal_.next(samples_[blocks_.frontNumber()].samples.data(), *count, chunks_.slot());
    chunks_.push();
    blocks_.pop();
    return Step::Done;
}

PeakPipeline::Step PeakPipeline::findChanges() {
    const PeakChunk* chunk = chunks_.front();
    if (chunk == nullptr) return Step::NoInput;
    if (!changes_.hasRoom(PeakChanges::MostChanges)) return Step::NoRoom;
    runs_.next(*chunk, items_);
    chunks_.pop();
    bookkeeping_.next(items_, changes_);
    return Step::Done;
}

template <typename In, typename Out>
void PeakPipeline::runStage(Step (PeakPipeline::*step)(), Channel<In>& in, Channel<Out>& out) {
    int steps = 0;
    while (!stop_.load(std::memory_order_acquire)) {
        Step done = (this->*step)();
        if (done == Step::Done) {
            if (++steps == PublishEvery) {
                out.publish();
                steps = 0;
            }
            continue;
        }
        // Nothing to work on, or no room for the result: what is done goes on;
        // then, with the bells read, it looks again and waits for the side that stopped it.
        out.publish();
        in.release();
        steps = 0;
        const std::uint32_t inBell = in.bell(), outBell = out.bell();
        if (stop_.load(std::memory_order_acquire)) break;
        done = (this->*step)();
        if (done != Step::Done) {
            std::atomic_thread_fence(std::memory_order_seq_cst);
            in.wakeWaiters();
            out.wakeWaiters();
        }
        if (done == Step::NoInput)
            in.awaitItem(inBell);
        else if (done == Step::NoRoom)
            out.awaitRoom(std::is_same_v<Out, PeakChange> ? PeakChanges::MostChanges : 1, outBell);
        else
            ++steps;
    }
    out.publish();
    in.release();
}
