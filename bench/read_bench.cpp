// Decoding speed and memory of the Read command: a clean tape of 16 and one of
// 255 records (about 9.9 million samples), each built once as a WAV file in a
// temporary folder, read again and again into FIAD files there. Reports samples
// decoded per second and the most heap bytes one Read holds at once, which must not grow
// with the length of the tape.
#include "../tests/decoder/TapeImage.h"
#include "HeapUse.h"
#include "../tests/support/FiadFixture.h"
#include "DecoderState.h"
#include "MemoryWindow.h"
#include "ReadCommand.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

namespace {

struct CleanTape {
    TempFolder temp;
    std::string wav = temp / "tape.wav";
    std::int64_t samples = 0;
    explicit CleanTape(int records) {
        TapeImage tape;
        tape.tapeFile(PatternRecords(records));
        tape.writeWav(wav);
        samples = std::int64_t(tape.samples().size());
    }
};

void ReadCleanTape(benchmark::State& bench) {
    const int records = int(bench.range(0));
    const CleanTape tape(records);
    const SignalLevels levels{20, 128, 148, 108};
    const auto state = std::make_unique<DecoderState>();
    std::size_t peak = 0;
    for (auto _ : bench) {
        MemoryWindow window;
        DecodedFileList decoded;
        ReadOutcome outcome;
        peak = std::max(peak, heapuse::PeakDuring([&] {
            outcome = RunReadCommand(window, *state, levels, decoded, tape.wav, tape.temp / "TiProg");
        }));
        if (outcome.tapeFilesFound != 1 || outcome.tapeFilesWithError != 0) bench.SkipWithError("tape not read");
    }
    bench.counters["samples"] = benchmark::Counter(double(tape.samples) * double(bench.iterations()),
                                                   benchmark::Counter::kIsRate);
    bench.counters["peak_heap_bytes"] = double(peak);
}

} // namespace

BENCHMARK(ReadCleanTape)->Arg(16)->Arg(255)->Unit(benchmark::kMillisecond);
