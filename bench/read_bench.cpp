// Decoding speed of the Read command: a clean tape of 255 records (about 9.9
// million samples), built once as a WAV file in a temporary folder, read again
// and again into FIAD files there. Reports samples decoded per second.
#include "../tests/decoder/TapeImage.h"
#include "../tests/support/FiadFixture.h"
#include "DecoderState.h"
#include "MemoryWindow.h"
#include "ReadCommand.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

struct CleanTape {
    TempFolder temp;
    std::string wav = temp / "tape.wav";
    std::int64_t samples = 0;
    CleanTape() {
        TapeImage tape;
        tape.tapeFile(PatternRecords(255));
        tape.writeWav(wav);
        samples = std::int64_t(tape.samples().size());
    }
};

void ReadCleanTape(benchmark::State& bench) {
    static const CleanTape tape;
    const SignalLevels levels{20, 128, 148, 108};
    const auto state = std::make_unique<DecoderState>();
    for (auto _ : bench) {
        MemoryWindow window;
        DecodedFileList decoded;
        const ReadOutcome outcome = RunReadCommand(window, *state, levels, decoded, tape.wav, tape.temp / "TiProg");
        if (outcome.tapeFilesFound != 1 || outcome.tapeFilesWithError != 0) bench.SkipWithError("tape not read");
    }
    bench.counters["samples"] = benchmark::Counter(double(tape.samples) * double(bench.iterations()),
                                                   benchmark::Counter::kIsRate);
}

} // namespace

BENCHMARK(ReadCleanTape)->Unit(benchmark::kMillisecond);
