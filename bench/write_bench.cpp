// Throughput of the Write command: a FIAD file of 255 records (about 9.9 million
// samples) put on tape into a temporary folder, reported in samples per second.
#include "BinaryFile.h"
#include "EncoderState.h"
#include "Fiad.h"
#include "MemoryWindow.h"
#include "WriteCommand.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

void BM_WriteFullTape(benchmark::State& bench) {
    std::string dir = (std::filesystem::temp_directory_path() / "lorvenix-bench-XXXXXX").string();
    if (!::mkdtemp(dir.data())) {
        bench.SkipWithError("no temporary folder");
        return;
    }
    constexpr int records = 255;
    std::vector<std::uint8_t> record(fiad::RecordSize);
    fiad::FiadWriter writer;
    writer.Create(dir + "/", "TiProg1");
    for (int r = 0; r < records; ++r) {
        for (int i = 0; i < fiad::RecordSize; ++i) record[i] = std::uint8_t(r * 31 + i * 7);
        writer.AppendRecord(record.data());
    }
    writer.Finish(records);

    MemoryWindow window;
    EncoderState state;
    std::int64_t samples = 0;
    for (auto _ : bench) {
        RunWriteCommand(window, state, dir + "/TiProg1", dir + "/record.wav");
        samples += state.SamplesWritten;
    }
    bench.counters["samples"] = benchmark::Counter(double(samples), benchmark::Counter::kIsRate);
    std::filesystem::remove_all(dir);
}

} // namespace

BENCHMARK(BM_WriteFullTape)->Unit(benchmark::kMillisecond)->UseRealTime();
