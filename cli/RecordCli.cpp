// lorvenix-cli record OUT.wav [--seconds N] [--device N] [--decode [--fiad
// BASE] [--exact] [--files N] [--force]]: records 8-bit mono at 44100 samples
// per second through TRecorder into a WAV file until Ctrl-C, SIGTERM or
// SIGHUP, or N seconds; the file is finished either way. A running clock and
// the level of the latest buffer go to stderr; a failure too, with
// ExitBadUsage. With --decode the tape is read as it is recorded: each tape
// file becomes a FIAD file as soon as it ends (named after the WAV file, or
// BASE), a line for it and for each record problem goes to stdout, and
// --files N ends the recording after N tape files (one that is not whole,
// from a damaged tape or from sound lost on a busy computer, counts too, and
// is said so on stderr: no wait would mend it).
#include "CliCommands.h"

#include "JsonRun.h"
#include "OutputChecks.h"
#include "RecordDecoding.h"
#include "SoundSession.h"
#include "StatusLine.h"
#include "TRecorder.h"
#include "TapeRate.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>

namespace {

struct RecordArgs {
    std::string wav;
    unsigned seconds = 0;
    int device = -1;
    bool decode = false;
    std::string fiad; // empty: named after the WAV file
    bool exact = false;
    unsigned files = 0; // 0: no limit
    bool force = false;
    bool json = false; // with --decode: the results as a JSON document on stdout
};

constexpr int LevelWidth = 32;

// "00:03  [#####      ]": the recorded time and the latest buffer's peak
// distance from the zero line.
std::string ProgressText(std::uint64_t samples, int peak) {
    return ClockText(samples / TapeRate) + "  " + BarText((peak * LevelWidth + 127) / 128, LevelWidth);
}

int RunRecord(const RecordArgs& a) {
    if (!a.decode && (!a.fiad.empty() || a.exact || a.files > 0 || a.force)) {
        std::cerr << "lorvenix-cli record: --fiad, --exact, --files and --force go with --decode\n";
        return ExitBadUsage;
    }
    const std::string base = a.fiad.empty() ? NumberedBase(a.wav) : a.fiad;
    if (a.decode) {
        // Found out now, not once the first tape file is in and the recording must end for it.
        CheckReadOutputs(base, "", {a.wav}, a.force);
    }
    // Redrawn on stderr, whatever stderr is.
    StatusLine line(true);
    std::unique_ptr<RecordDecoding> decoding;
    if (a.decode) decoding = std::make_unique<RecordDecoding>(a.wav, base, a.exact, a.force, [&line] { line.clear(); });
    SoundSession session(a.device);
    TAudio& audio = session.audio();
    TRecorder& recorder = audio.Recorder();
    std::atomic<std::uint64_t> samples{0};
    std::atomic<int> peak{0};
    // On the sound service's thread: count and measure, nothing more.
    audio.OnRecord = [&](TRecorder*, std::uint8_t* LP, std::uint8_t*, std::uint16_t n) {
        int most = 0;
        for (std::uint16_t i = 0; i < n; ++i) most = std::max(most, std::abs(int(LP[i]) - 128));
        peak = most;
        samples += n;
        if (decoding) decoding->arrive(LP, n);
    };
    bool inputLost = false;
    audio.OnError = [&line, &inputLost](const std::string& text) {
        line.end();
        std::cerr << "lorvenix-cli record: " << text << '\n';
        inputLost = inputLost || text == TRecorder::InputLostText;
    };

    recorder.RecordToFile(a.wav, nullptr, nullptr);
    if (!recorder.Start()) {
        std::cerr << "lorvenix-cli record: " << audio.ErrorText << '\n';
        recorder.Stop();
        return ExitBadUsage;
    }
    const std::uint64_t wanted = std::uint64_t(a.seconds) * TapeRate;
    const auto enoughFiles = [&] { return decoding && a.files > 0 && decoding->endedFiles() >= int(a.files); };
    while (!session.stopRequested() && recorder.IsOpen && (wanted == 0 || samples < wanted) && !enoughFiles()) {
        session.wait();
        if (decoding) decoding->decodeArrived();
        line.show(ProgressText(samples, peak));
    }
    const bool failedBefore = !recorder.IsOpen;
    const bool stopped = recorder.Stop();
    line.end();
    if (failedBefore || !stopped) {
        if (!stopped) std::cerr << "lorvenix-cli record: " << audio.ErrorText << '\n';
        return ExitBadUsage;
    }
    // The recording ends with the buffer in which the time asked for is reached.
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.1f", double(samples) / TapeRate);
    std::cerr << "Recorded " << seconds << " seconds into " << a.wav
              << (wanted > 0 && samples > wanted ? " (" + std::to_string(a.seconds) +
                                                       " asked for; the recording ends with a whole buffer)"
                                                 : std::string())
              << '\n';
    if (enoughFiles() && decoding->completeFiles() < int(a.files))
        std::cerr << "lorvenix-cli record: stopped after " << a.files << " tape files as --files asks, "
                  << int(a.files) - decoding->completeFiles() << " of them not whole"
                  << (inputLost ? " (sound was lost: the computer was too busy)" : "")
                  << "; record the tape again for those\n";
    return decoding ? decoding->finish() : ExitOk;
}

} // namespace

void AddRecordCommand(CLI::App& root, int& exitCode) {
    auto args = std::make_shared<RecordArgs>();
    CLI::App* record = root.add_subcommand(
        "record", "Record a tape from the sound card (8-bit mono, " + std::to_string(TapeRate) +
                      " samples per second) into a WAV file; "
                  "Ctrl-C or SIGTERM ends the recording and finishes the file");
    record->add_option("WAV", args->wav, "The recording to create; an existing file is replaced")->required();
    // An unsigned option refuses a negative number itself, with a readable text.
    record->add_option("--seconds", args->seconds, "Stop after this many seconds (0: until Ctrl-C)");
    record->add_option("--device", args->device, "Input device number; -1 the default (see lorvenix-cli devices)")
        ->check(CLI::Range(-1, 9));
    record->add_flag("--decode", args->decode,
                     "Read the tape while it is recorded: each tape file becomes a TI file (NAME1, NAME2, ...) "
                     "as soon as it ends, with a line for it and for each record problem");
    record->add_option("--fiad", args->fiad,
                       "With --decode: base of the output names (default: the WAV file's path without its extension)");
    record->add_flag("--exact", args->exact, "With --decode: the exact decoder in place of the robust one");
    record->add_option("--files", args->files,
                       "With --decode: stop after this many tape files (one that is not whole counts too, and is "
                       "said so)")
        ->check(CLI::PositiveNumber);
    record->add_flag("--force", args->force,
                     "With --decode: replace files of the names the outputs take; without it record refuses "
                     "when any of them exists");
    AddJsonOption(*record, args->json, JsonReadingsHelp);
    record->callback([args, &exitCode] {
        const JsonRefusal decode{!args->decode, "tells what --decode reads: give --decode too"};
        const JsonRefusal wav{args->wav == "-", "writes its document to standard output, where WAV - would write "
                                                "too: give the recording a file name"};
        exitCode = RunWithJson(args->json, "record", {decode, wav}, [args] { return RunRecord(*args); });
    });
}
