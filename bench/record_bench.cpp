// CPU and wall time of `lorvenix-cli record OUT.wav --seconds 10` against a
// PulseAudio server started as a desktop starts it (a rewinding null sink,
// its monitor the default source), which this benchmark runs for itself
// through tests/pulse-fixture.sh and stops at the end. Cold: the server has
// been idle for a while before the recording, so its first sound comes late;
// warm: it has just been recording. Each iteration is one recording; its time
// is the wall time, and the counters give the recording's CPU time (user and
// system, all of its threads), its wall time, their ratio as percent of a
// core, and the seconds of sound in the WAV file: the tool stops after ten
// seconds of sound, so wall time beyond them is the wait for the server's
// first sound.
// Decoding: `record --decode` for ten seconds while lorvenix-cli play plays a
// tape (the sample program, twice) into the server, warm; its CPU time is the
// recorder's and the decoder's, not the player's.
#include "TapeRate.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr int RecordSeconds = 10;
// How long the server stays untouched before a cold recording.
constexpr auto IdleSpell = std::chrono::seconds(12);

struct Usage {
    double cpuSeconds = 0;
    double wallSeconds = 0;
    bool ok = false;
    int exitStatus = -1;
};

// Runs a program to its end, standard input on /dev/null and (quiet)
// standard error too; its CPU time is that of all its threads.
Usage Run(const std::vector<std::string>& args, bool quiet) {
    Usage usage;
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = ::fork();
    if (child < 0) return usage;
    if (child == 0) {
        if (!std::freopen("/dev/null", "r", stdin)) ::_exit(127);
        if (quiet && (!std::freopen("/dev/null", "w", stderr) || !std::freopen("/dev/null", "w", stdout))) ::_exit(127);
        std::vector<char*> argv;
        for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    rusage used{};
    if (::wait4(child, &status, 0, &used) != child) return usage;
    usage.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    usage.cpuSeconds = static_cast<double>(used.ru_utime.tv_sec + used.ru_stime.tv_sec) +
                       static_cast<double>(used.ru_utime.tv_usec + used.ru_stime.tv_usec) / 1e6;
    usage.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    usage.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return usage;
}

// The desktop-like server in a folder of its own, started on first use and
// stopped when the program ends.
class SoundServer {
  public:
    SoundServer() {
        char pattern[] = "/tmp/lorvenix-record-bench-XXXXXX";
        if (!::mkdtemp(pattern)) return;
        dir_ = pattern;
        if (!Run({"bash", PULSE_FIXTURE, "start", dir_, "desktop"}, false).ok) return;
        ::setenv("PULSE_SERVER", ("unix:" + dir_ + "/native").c_str(), 1);
        up_ = true;
    }
    ~SoundServer() {
        if (dir_.empty()) return;
        Run({"bash", PULSE_FIXTURE, "stop", dir_}, false);
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }
    SoundServer(const SoundServer&) = delete;
    SoundServer& operator=(const SoundServer&) = delete;

    bool up() const { return up_; }
    // One recording of the command-line tool into the server's folder.
    Usage record(int seconds) const {
        return Run({LORVENIX_CLI, "record", wav(), "--seconds", std::to_string(seconds)}, true);
    }
    // The same, decoding as it records while a tape plays; a tape file cut
    // off at the end makes its exit status 1, which is no failure here.
    Usage recordDecoding(int seconds) const {
        const std::string tape = dir_ + "/tape.wav";
        if (!std::filesystem::exists(tape) &&
            !Run({"bash", "-c", "'" + std::string(LORVENIX_CLI) + "' write '" + SAMPLE_HELLO + "' '" + dir_ +
                                    "/one.wav' && sox -R '" + dir_ + "/one.wav' '" + dir_ + "/one.wav' '" + tape + "'"},
                 true)
                 .ok)
            return {};
        const pid_t player = ::fork();
        if (player == 0) {
            if (!std::freopen("/dev/null", "w", stderr)) ::_exit(127);
            ::execl(LORVENIX_CLI, LORVENIX_CLI, "play", tape.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        Usage usage = Run({LORVENIX_CLI, "record", wav(), "--seconds", std::to_string(seconds), "--decode", "--fiad",
                           dir_ + "/LIVE", "--force"},
                          true);
        usage.ok = usage.exitStatus == 0 || usage.exitStatus == 1;
        if (player > 0) {
            ::kill(player, SIGTERM);
            ::waitpid(player, nullptr, 0);
        }
        return usage;
    }
    // Seconds of sound in the latest recording (8-bit mono, a 44-byte header).
    double recordedSeconds() const {
        std::error_code failed;
        const auto bytes = std::filesystem::file_size(wav(), failed);
        return failed ? 0 : static_cast<double>(bytes - 44) / TapeRate;
    }

  private:
    std::string wav() const { return dir_ + "/recording.wav"; }

    std::string dir_;
    bool up_ = false;
};

SoundServer& Server() {
    static SoundServer server;
    return server;
}

void RecordTenSeconds(benchmark::State& bench) {
    const bool cold = bench.range(0) != 0;
    const bool decode = bench.range(1) != 0;
    if (!Server().up()) {
        bench.SkipWithError("the PulseAudio server did not start");
        return;
    }
    // A warm recording follows another one.
    if (!cold && !Server().record(1).ok) {
        bench.SkipWithError("lorvenix-cli record failed");
        return;
    }
    double cpu = 0;
    double wall = 0;
    double sound = 0;
    for (auto _ : bench) {
        if (cold) std::this_thread::sleep_for(IdleSpell);
        const Usage usage = decode ? Server().recordDecoding(RecordSeconds) : Server().record(RecordSeconds);
        if (!usage.ok) {
            bench.SkipWithError("lorvenix-cli record failed");
            return;
        }
        bench.SetIterationTime(usage.wallSeconds);
        cpu += usage.cpuSeconds;
        wall += usage.wallSeconds;
        sound += Server().recordedSeconds();
    }
    const double runs = static_cast<double>(bench.iterations());
    bench.counters["cpu_s"] = cpu / runs;
    bench.counters["wall_s"] = wall / runs;
    bench.counters["sound_s"] = sound / runs;
    bench.counters["core_pct"] = 100 * cpu / wall;
}
BENCHMARK(RecordTenSeconds)
    ->ArgNames({"cold", "decode"})
    ->Args({1, 0})
    ->Args({0, 0})
    ->Args({0, 1})
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
