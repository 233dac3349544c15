// lorvenix-cli write FIAD... WAV [--gap SECONDS]: the Write command without the
// window; each FIAD may also be IMAGE:NAME, a file on a disk image, or IMAGE:,
// every file of the image that a tape holds (each one left out named on
// stderr). Several files go on one tape side, one after the other, a gap of
// silence between two. --level, --invert, --leader, --rate and --bits shape
// the WAV file; each is refused outside its range. Every question is answered
// Yes; status lines go to stdout as they come (the record being written as
// one line drawn over on a terminal), the closing message too (to stderr when
// the WAV data go to stdout, "-"); a refusal or an error goes to stderr with
// ExitBadUsage. FIAD "-" is standard input; a missing FIAD, a sound file in
// its place (the arguments swapped) and a file too short for a TI file are
// refused before anything is written.
#include "CliCommands.h"
#include "EncoderState.h"
#include "InputChecks.h"
#include "MemoryWindow.h"
#include "OutputChecks.h"
#include "RangeCheck.h"
#include "ReplacementFile.h"
#include "StandardInput.h"
#include "StatusLine.h"
#include "TapeRate.h"
#include "TiFileInput.h"
#include "WriteCommand.h"
#include "WriteRefusal.h"

#include <CLI/CLI.hpp>
#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>
#include <vector>

namespace {

struct WriteArgs {
    std::vector<std::string> files; // the TI files
    std::string wav;
    double gap = DefaultGapSeconds;
    TapeFormat format;
    double leader = 0;
};

// The TI files to write: each name as given, IMAGE: as the files of the
// image a tape holds (the others named on stderr).
std::vector<std::string> TapeInputs(const std::vector<std::string>& names) {
    std::vector<std::string> inputs;
    for (const std::string& name : names) {
        const std::optional<std::string> image = AsWholeImage(name);
        if (!image) {
            inputs.push_back(InputPath(name));
            continue;
        }
        std::vector<std::string> leftOut;
        const std::vector<std::string> files = TapeFilesOfImage(*image, leftOut);
        for (const std::string& why : leftOut) std::cerr << "lorvenix-cli write: " << why << " (left out)\n";
        if (files.empty()) throw WriteRefused("Disk image '" + *image + "' holds no file that a tape can hold");
        inputs.insert(inputs.end(), files.begin(), files.end());
    }
    return inputs;
}

int RunWrite(const WriteArgs& a) {
    for (const std::string& name : a.files)
        RefuseNonTiFile(name, "the arguments may be swapped: 'lorvenix-cli write FIAD... WAV' takes the TI files "
                              "first, then the WAV file to make");
    RefuseInputAsOutput(a.wav, a.files);
    const std::vector<std::string> inputs = TapeInputs(a.files);
    MemoryWindow window;
    std::ostream& status = StatusStream(a.wav);
    // On a terminal the record being written is one line drawn over; the
    // step "Writing Done." is said once, by the closing message.
    std::FILE* statusFile = &status == &std::cerr ? stderr : stdout;
    StatusLine records(StatusLine::ForTerminal(statusFile), statusFile);
    window.onHistoryLine = [&](const std::string& line) {
        if (records.shown() && line.rfind("Writing record ", 0) == 0) {
            status.flush();
            records.show(line);
            std::fflush(statusFile);
            return;
        }
        records.end();
        if (line != "Writing Done.") status << line << std::endl;
    };
    EncoderState state;
    TapeFormat format = a.format;
    if (a.leader > 0) format.leaderSeconds = a.leader;
    bool written = false;
    try {
        written = RunWriteCommand(window, state, inputs, a.wav, format, a.gap);
    } catch (...) {
        records.end();
        throw;
    }
    records.end();
    for (const std::string& message : window.messages()) {
        if (written)
            status << message << '\n';
        else
            std::cerr << "lorvenix-cli write: " << message << '\n';
    }
    return written ? ExitOk : ExitBadUsage;
}

} // namespace

void AddWriteCommand(CLI::App& root, int& exitCode) {
    auto args = std::make_shared<WriteArgs>();
    CLI::App* write = root.add_subcommand(
        "write", "Write TI files as cassette audio (a WAV file to play into the console), several one after the "
                 "other on one tape side");
    write
        ->add_option("FIAD", args->files,
                     "The TI files (FIAD or TIFILES), IMAGE:NAME for the file NAME on a disk image, IMAGE: for every "
                     "file of the image that a tape holds, - for standard input; several go on the tape one after "
                     "the other")
        ->required();
    write
        ->add_option("WAV", args->wav, "The tape recording to create, the last word (required); an existing file is "
                     "replaced, a device or FIFO written to; - writes it to standard output");
    write
        ->add_option("--gap", args->gap,
                     "Seconds of silence between two files on the tape (default " +
                         std::to_string(int(DefaultGapSeconds)) + ", about what a deck paused between two recordings "
                         "leaves)")
        ->type_name("SECONDS")
        ->check(InRange(MinGapSeconds, MaxGapSeconds, "the gap in seconds"));
    write
        ->add_option("--level", args->format.levelPercent,
                     "The signal's amplitude in percent of the standard one (default 100)")
        ->type_name("PERCENT")
        ->check(InRange(MinLevelPercent, MaxLevelPercent, "the amplitude in percent of the standard one"));
    write->add_flag("--invert", args->format.invert,
                    "Invert the signal's polarity, for a deck that inverts it");
    write
        ->add_option("--leader", args->leader,
                     "A longer leader of this many seconds, for a deck slow to start (default: the "
                     "standard 4.46 s)")
        ->type_name("SECONDS")
        ->check(InRange(MinLeaderSeconds, MaxLeaderSeconds, "the leader in seconds"));
    write
        ->add_option(
            "--rate", args->format.rate,
            "Samples per second of the WAV file (default " + std::to_string(TapeRate) +
                "); the tape stays the same in time")
        ->type_name("HZ")
        ->check(InRange(MinRate, MaxRate, "the rate in samples per second"));
    write
        ->add_option("--bits", args->format.bits,
                     "Bits per sample of the WAV file: 8 (default) or 16")
        ->check(CLI::IsMember({8, 16}));
    // FIAD takes every word given; the last one is the WAV file.
    write->callback([args, &exitCode] {
        if (args->wav.empty()) {
            if (args->files.size() < 2) throw CLI::RequiredError("WAV");
            args->wav = args->files.back();
            args->files.pop_back();
        }
        exitCode = RunWrite(*args);
    });
}
