// Decoding speed and memory of the Read command: a clean tape of 16 and one of
// 255 records (about 9.9 million samples), each built once as a WAV file in a
// temporary folder (in memory, see TapeFolderBase), read again and again into FIAD files there: by the exact
// decoder and by the robust one, as an 8-bit mono 44100 Hz file, after a
// minute of hiss, and (robust) as a 16-bit stereo 48000 Hz recording made
// from it with sox. Reports input samples per second (both channels of a
// stereo file count) and the most heap bytes one Read holds at once, which
// must not grow with the length of the tape. Times are the CPU time of the
// whole process, every thread of it (the "CPU" column too), and the wall time.
// Beside them, as the yardstick of the machine, a one-pass zero-crossing
// counter over the same files (read in blocks, every sample compared with the
// zero line); each Read reports its speed as a share of the counter's, on
// the CPU time of all threads ("vs_counter") and on the wall time
// ("vs_counter_wall"), measured in the same run, and the CPU time it took
// for each second of wall time ("cpu_per_wall", 1 for one thread).
#include "TapeImage.h"
#include "FiadFixture.h"
#include "DecoderState.h"
#include "HeapUse.h"
#include "MemoryWindow.h"
#include "ReadCommand.h"
#include "TapeRate.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <stdexcept>

namespace {

// The folder of the tapes and of the FIAD files read from them: in memory
// (/dev/shm) unless TMPDIR names another. Read syncs each file it writes to
// the disk before it says it is written, which takes a disk's time, not the
// decoder's; the counter writes nothing. TMPDIR=/tmp measures with the disk.
std::string TapeFolderBase() {
    const char* tmpdir = std::getenv("TMPDIR");
    if (tmpdir && *tmpdir) return tmpdir;
    std::error_code error;
    return std::filesystem::is_directory("/dev/shm", error) ? "/dev/shm" : "";
}

struct CleanTape {
    TempFolder temp{TapeFolderBase()};
    std::string wav = temp / "tape.wav";
    std::int64_t samples = 0;
    CleanTape(int records, bool stereo48k, int hissSeconds = 0) {
        TapeImage tape;
        tape.noise(TapeRate * hissSeconds, 4).tapeFile(PatternRecords(records));
        tape.writeWav(wav);
        samples = std::int64_t(tape.samples().size());
        if (stereo48k) {
            const std::string converted = temp / "stereo.wav";
            const std::string command =
                "sox -q '" + wav + "' -b 16 -c 2 -r 48000 '" + converted + "'";
            if (std::system(command.c_str()) != 0) throw std::runtime_error("failed: " + command);
            wav = converted;
            samples = samples * 48000 / TapeRate * 2;
        }
    }
};

// Reads the file past its 44-byte header in 64 KB blocks and counts the
// samples that lie on the other side of the zero line than the one before
// them in their channel: 8-bit unsigned mono, or 16-bit signed stereo.
std::int64_t CountCrossings(const std::string& wav, bool stereo16) {
    std::FILE* file = std::fopen(wav.c_str(), "rb");
    if (!file || std::fseek(file, 44, SEEK_SET) != 0) throw std::runtime_error("cannot read " + wav);
    static unsigned char block[1 << 16];
    std::int64_t crossings = 0;
    bool above[2] = {false, false};
    std::size_t got = 0;
    while ((got = std::fread(block, 1, sizeof block, file)) > 0) {
        if (stereo16) {
            for (std::size_t i = 0; i + 3 < got; i += 4)
                for (int channel = 0; channel < 2; ++channel) {
                    const bool up = block[i + 2 * channel + 1] < 0x80; // the sign bit of the high byte
                    crossings += up != above[channel];
                    above[channel] = up;
                }
        } else {
            for (std::size_t i = 0; i < got; ++i) {
                const bool up = block[i] >= 128;
                crossings += up != above[0];
                above[0] = up;
            }
        }
    }
    std::fclose(file);
    return crossings;
}

// The wall time and the CPU time of every thread of the process, in seconds.
struct Clocks {
    double wall = 0, cpu = 0;
    static Clocks Now() {
        timespec cpu{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
        return {std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(),
                double(cpu.tv_sec) + double(cpu.tv_nsec) * 1e-9};
    }
    Clocks operator-(const Clocks& from) const { return {wall - from.wall, cpu - from.cpu}; }
    Clocks& operator+=(const Clocks& more) {
        wall += more.wall, cpu += more.cpu;
        return *this;
    }
};

// The counter's samples per second on the tape, by either clock: the best of a few passes.
Clocks CounterRate(const CleanTape& tape, bool stereo48k) {
    Clocks best;
    for (int pass = 0; pass < 5; ++pass) {
        const Clocks start = Clocks::Now();
        benchmark::DoNotOptimize(CountCrossings(tape.wav, stereo48k));
        const Clocks took = Clocks::Now() - start;
        best.wall = std::max(best.wall, double(tape.samples) / took.wall);
        best.cpu = std::max(best.cpu, double(tape.samples) / std::max(took.cpu, 1e-9));
    }
    return best;
}

void CountZeroCrossings(benchmark::State& bench, bool stereo48k) {
    const CleanTape tape(int(bench.range(0)), stereo48k);
    for (auto _ : bench) benchmark::DoNotOptimize(CountCrossings(tape.wav, stereo48k));
    bench.counters["samples"] = benchmark::Counter(
        double(tape.samples) * double(bench.iterations()), benchmark::Counter::kIsRate);
}

void ReadTape(benchmark::State& bench, bool robust, bool stereo48k, int hissSeconds = 0) {
    const CleanTape tape(int(bench.range(0)), stereo48k, hissSeconds);
    const SignalLevels levels{20, 128, 148, 108};
    ReadOptions options;
    options.robust = robust;
    const auto state = std::make_unique<DecoderState>();
    std::size_t peak = 0;
    const Clocks counterRate = CounterRate(tape, stereo48k);
    Clocks took;
    for (auto _ : bench) {
        const Clocks start = Clocks::Now();
        MemoryWindow window;
        DecodedFileList decoded;
        ReadOutcome outcome;
        peak = std::max(peak, heapuse::PeakDuring([&] {
                            outcome = RunReadCommand(window, *state, levels, decoded, tape.wav,
                                                     tape.temp / "TiProg", options);
                        }));
        took += Clocks::Now() - start;
        if (outcome.tapeFilesFound != 1 || outcome.tapeFilesWithError != 0)
            bench.SkipWithError("tape not read");
    }
    const double samples = double(tape.samples) * double(bench.iterations());
    bench.counters["vs_counter"] = samples / took.cpu / counterRate.cpu;
    bench.counters["vs_counter_wall"] = samples / took.wall / counterRate.wall;
    bench.counters["cpu_per_wall"] = took.cpu / took.wall;
    bench.counters["samples"] = benchmark::Counter(
        double(tape.samples) * double(bench.iterations()), benchmark::Counter::kIsRate);
    bench.counters["peak_heap_bytes"] = double(peak);
}

void CountZeroCrossingsMono8Bit(benchmark::State& bench) {
    CountZeroCrossings(bench, false);
}
void CountZeroCrossingsStereo16Bit48k(benchmark::State& bench) {
    CountZeroCrossings(bench, true);
}
void ReadCleanTape(benchmark::State& bench) {
    ReadTape(bench, false, false);
}
void RobustReadCleanTape(benchmark::State& bench) {
    ReadTape(bench, true, false);
}
// The same tape file after a minute of hiss: the heap a Read holds does not grow with the recording.
void RobustReadAfterAMinuteOfHiss(benchmark::State& bench) {
    ReadTape(bench, true, false, 60);
}
void RobustReadStereo16Bit48k(benchmark::State& bench) {
    ReadTape(bench, true, true);
}

} // namespace

BENCHMARK(CountZeroCrossingsMono8Bit)->Arg(16)->Arg(255)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(CountZeroCrossingsStereo16Bit48k)->Arg(16)->Arg(255)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(ReadCleanTape)->Arg(16)->Arg(255)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(RobustReadCleanTape)->Arg(16)->Arg(255)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(RobustReadAfterAMinuteOfHiss)->Arg(16)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(RobustReadStereo16Bit48k)->Arg(16)->Arg(255)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
