// The stages of a peak finder: the samples it is given, cut into blocks of
// up to 64; the detection signal of each block (PeakSignal); the runs of each
// chunk of it (PeakRuns) and the changes they confirm (PeakChanges). Takes
// samples in any pieces and gives their changes in order, and the end of
// each chunk. Once a large piece comes (a block of a file) on a machine of
// three cores or more, the two stages go to threads of the WorkerPool, each
// a little behind the one before: the bit clock and the record reading stay
// on the finder's thread, and a Read goes about as fast as the slowest of the
// three. With two cores, one thread takes both stages. Until the threads
// run, the stages go on on the finder's thread; on one core, or when no
// thread can be had, they stay there, run when their results are asked for.
// The changes are the same either way: no stage's result depends on how the
// samples are cut.
#pragma once

#include "Channel.h"
#include "PeakChanges.h"
#include "PeakRuns.h"
#include "PeakSignal.h"
#include "WorkerPool.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

class PeakPipeline {
  public:
    explicit PeakPipeline(ChangeKind kind);
    ~PeakPipeline();
    PeakPipeline(const PeakPipeline&) = delete;
    PeakPipeline& operator=(const PeakPipeline&) = delete;

    // Takes samples after those taken before, some or all (none when it is
    // full); returns how many.
    std::size_t put(const std::uint8_t* samples, std::size_t count);
    // The next change or chunk end of the samples taken, which stays as it is
    // until the next call; nullptr when every sample taken is in the chunks
    // whose end was given.
    const PeakChange* next();

    // The workers start with the first piece of this many samples or more.
    static constexpr std::size_t LargePiece = 4096;

  private:
    // The samples of each block lie beside the channel of their counts, a cache line each.
    static constexpr std::size_t Blocks = 512;
    struct alignas(64) SampleBlock {
        std::array<std::uint8_t, PeakChunk::Size> samples;
    };

    // Starts the workers, which wait for the stages until handOver().
    void start();
    void handOver();
    void stop();
    // One step of a stage, or why it cannot take one.
    enum class Step { Done, NoInput, NoRoom };
    Step cutBlock();
    Step findChanges();
    // Both stages in one step: the runs of a chunk cut already, else of the next block.
    Step cutAndFind();
    // A worker: says it runs, waits for the hand-over, then runs its stage.
    template <typename In, typename Out>
    void runWorker(Step (PeakPipeline::*step)(), Channel<In>& in, Channel<Out>& out);
    // A worker's loop: steps of its stage, publishing every few, waiting when it cannot go on.
    template <typename In, typename Out>
    void runStage(Step (PeakPipeline::*step)(), Channel<In>& in, Channel<Out>& out);

    // Samples are put only once this many blocks are free (or all that are
    // offered fit): the chunks are whole ones, and a worker's first stage is
    // woken for many at once.
    static constexpr std::int64_t LeastBlocks = 128;
    static constexpr int PublishEvery = 32;
    static constexpr int FirstSteps = 2;

    bool asked_ = false;    // whether workers were asked for
    bool starting_ = false; // the workers are started, the stages not yet theirs
    bool running_ = false;  // the stages are the workers'
    int workerCount_ = 0;
    std::int64_t taken_ = 0;    // samples taken
    std::int64_t given_ = 0;    // samples in the chunks whose end was given
    bool popPending_ = false;   // the item given last is still to be popped
    Channel<std::uint8_t> blocks_{Blocks}; // the number of samples in each block
    std::vector<SampleBlock> samples_{Blocks};
    Channel<PeakChunk> chunks_{128};
    Channel<PeakChange> changes_{1024};
    // The stages' state, each on its own cache lines: a worker's once it runs.
    alignas(64) PeakSignal signal_;
    alignas(64) PeakRuns runs_;
    PeakItems items_;
    PeakChanges bookkeeping_;
    alignas(64) std::atomic<int> ready_{0}; // workers running
    // The workers' orders: wait for the hand-over, run the stages, or stop.
    static constexpr int Wait = 0, Go = 1, Stop = 2;
    std::atomic<int> go_{Wait};
    WorkerPool::Job signalJob_;
    WorkerPool::Job runsJob_;
};
