// Throughput of the Write command: a FIAD file of 255 records (about 9.9 million
// samples) put on tape into a temporary folder, reported in samples per second.
#include "../tests/support/FiadFixture.h"
#include "EncoderState.h"
#include "MemoryWindow.h"
#include "WriteCommand.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <exception>
#include <memory>

namespace {

void BM_WriteFullTape(benchmark::State& bench) {
    std::unique_ptr<TempFolder> folder;
    try {
        folder = std::make_unique<TempFolder>();
    } catch (const std::exception&) {
        bench.SkipWithError("no temporary folder");
        return;
    }
    constexpr int records = 255;
    WriteFiad(folder->dir(), "TiProg1", RecordData(records, 1), records);

    MemoryWindow window;
    EncoderState state;
    std::int64_t samples = 0;
    for (auto _ : bench) {
        RunWriteCommand(window, state, *folder / "TiProg1", *folder / "record.wav");
        samples += state.SamplesWritten;
    }
    bench.counters["samples"] = benchmark::Counter(double(samples), benchmark::Counter::kIsRate);
}

} // namespace

BENCHMARK(BM_WriteFullTape)->Unit(benchmark::kMillisecond)->UseRealTime();
