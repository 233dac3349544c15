// The stages of a peak finder on the channels between them: on the finder's
// thread, or each on a worker of its own.
#include "PeakPipeline.h"

#include "UsableCores.h"

#include <algorithm>
#include <cstring>
#include <system_error>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// A block's samples into its line. For a worker, a whole block goes past the
// cache (the first stage, on another core, reads it next), a short one through it.
void Copy(const std::uint8_t* from, int count, std::uint8_t* to, bool forWorker) {
#if defined(__SSE2__)
    if (forWorker && count == PeakChunk::Size) {
        for (int at = 0; at < count; at += 16)
            _mm_stream_si128(reinterpret_cast<__m128i*>(to + at),
                             _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + at)));
        return;
    }
#endif
    std::memcpy(to, from, std::size_t(count));
}

} // namespace

PeakPipeline::PeakPipeline(ChangeKind kind) : signal_(kind), bookkeeping_(PeakSignal::Delay(kind)) {}

PeakPipeline::~PeakPipeline() {
    stop();
}

void PeakPipeline::start() {
    asked_ = true;
    const int cores = UsableCores();
    if (cores < 2) return;
    try {
        WorkerPool& pool = WorkerPool::Shared();
        if (cores == 2) {
            // One worker for both stages, the finder's thread on the other core.
            signalJob_ = pool.run([this] { runWorker(&PeakPipeline::cutAndFind, blocks_, changes_); });
            workerCount_ = 1;
        } else {
            signalJob_ = pool.run([this] { runWorker(&PeakPipeline::cutBlock, blocks_, chunks_); });
            runsJob_ = pool.run([this] { runWorker(&PeakPipeline::findChanges, chunks_, changes_); });
            workerCount_ = 2;
        }
        starting_ = true;
    } catch (const std::system_error&) {
        // Not all to be had: the stages stay on the finder's thread.
        stop();
    }
}

void PeakPipeline::handOver() {
    // What the stages made here goes on, then they are the workers'.
    blocks_.publish();
    blocks_.release();
    chunks_.publish();
    chunks_.release();
    changes_.publish();
    changes_.release();
    go_.store(Go, std::memory_order_release);
    go_.notify_all();
    starting_ = false;
    running_ = true;
}

void PeakPipeline::stop() {
    go_.store(Stop, std::memory_order_release);
    go_.notify_all();
    blocks_.wake();
    chunks_.wake();
    changes_.wake();
    signalJob_.wait();
    runsJob_.wait();
    go_.store(Wait, std::memory_order_relaxed);
    starting_ = running_ = false;
    workerCount_ = 0;
}

std::size_t PeakPipeline::put(const std::uint8_t* samples, std::size_t count) {
    if (!asked_ && count >= LargePiece) start();
    const std::int64_t blocks = (std::int64_t(count) + PeakChunk::Size - 1) / PeakChunk::Size;
    if (!blocks_.hasRoom(std::min(blocks, LeastBlocks))) return 0;
    std::size_t n = 0;
    while (n < count && blocks_.hasRoom(1)) {
        const int size = int(std::min<std::size_t>(PeakChunk::Size, count - n));
        Copy(samples + n, size, samples_[blocks_.slotNumber()].samples.data(), running_ || starting_);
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
    // The workers take the stages over once all run; a thread takes a while to start.
    if (starting_ && ready_.load(std::memory_order_acquire) == workerCount_) handOver();
    for (;;) {
        if (given_ == taken_) return nullptr;
        const PeakChange* item = changes_.front();
        if (item == nullptr && running_) {
            // None yet: what was read goes back, and the bell is read before looking again.
            changes_.release();
            const std::uint32_t bell = changes_.bell();
            item = changes_.front();
            if (item == nullptr) {
                changes_.awaitItem(bell);
                continue;
            }
        }
        if (item != nullptr) {
            popPending_ = true;
            if (item->chunkEnd) given_ = item->sample;
            return item;
        }
        // The stages' next step, here.
        changes_.release();
        blocks_.release();
        cutAndFind();
        changes_.publish();
    }
}

PeakPipeline::Step PeakPipeline::cutAndFind() {
    if (chunks_.front() == nullptr) {
        const Step cut = cutBlock();
        if (cut != Step::Done) return cut;
        chunks_.publish();
    }
    const Step found = findChanges();
    chunks_.release();
    return found;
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
void PeakPipeline::runWorker(Step (PeakPipeline::*step)(), Channel<In>& in, Channel<Out>& out) {
    ready_.fetch_add(1, std::memory_order_release);
    for (int state; (state = go_.load(std::memory_order_acquire)) != Go;) {
        if (state == Stop) return;
        go_.wait(state, std::memory_order_acquire);
    }
    runStage(step, in, out);
}

template <typename In, typename Out>
void PeakPipeline::runStage(Step (PeakPipeline::*step)(), Channel<In>& in, Channel<Out>& out) {
    int steps = 0;
    while (go_.load(std::memory_order_acquire) != Stop) {
        Step done = (this->*step)();
        if (done == Step::Done) {
            // A batch at a time.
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
        if (go_.load(std::memory_order_acquire) == Stop) break;
        done = (this->*step)();
        if (done == Step::NoInput) {
            in.awaitItem(inBell);
            // New samples after a wait: the first few steps go on at once, for a consumer that likely waits.
            steps = PublishEvery - FirstSteps;
        } else if (done == Step::NoRoom)
            out.awaitRoom(std::is_same_v<Out, PeakChange> ? PeakChanges::MostChanges : 1, outBell);
        else
            ++steps;
    }
    out.publish();
    in.release();
}
