// lorvenix-cli write FIAD WAV: the Write command without the window; FIAD may
// also be IMAGE:NAME, a file on a disk image. --level, --invert, --leader,
// --rate and --bits shape the WAV file; each is refused outside its range. Every
// question is answered Yes; status lines go to stdout as they come (the record
// being written as one line drawn over on a terminal), the closing message
// too (to stderr when the WAV data go to stdout, "-"); a refusal or an error
// goes to stderr with ExitBadUsage. FIAD "-" is standard input; a missing
// FIAD, a sound file in its place (the arguments swapped) and a file too
// short for a TI file are refused before anything is written.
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
#include "WriteCommand.h"

#include <CLI/CLI.hpp>
#include <cstdio>
#include <iostream>
#include <memory>

namespace {

struct WriteArgs {
    std::string fiad;
    std::string wav;
    TapeFormat format;
    double leader = 0;
};

int RunWrite(const WriteArgs& a) {
    RefuseNonTiFile(a.fiad, "the arguments may be swapped: 'lorvenix-cli write FIAD WAV' takes the TI file "
                            "first, then the WAV file to make");
    RefuseInputAsOutput(a.wav, {a.fiad});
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
        written = RunWriteCommand(window, state, InputPath(a.fiad), a.wav, format);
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
        "write", "Write one TI file as cassette audio (a WAV file to play into the console)");
    write
        ->add_option("FIAD", args->fiad,
                     "The TI file (FIAD or TIFILES), or IMAGE:NAME for the file NAME on a disk image; - reads it "
                     "from standard input")
        ->required();
    write
        ->add_option("WAV", args->wav, "The tape recording to create; an existing file is replaced, a device or FIFO written to; - "
                     "writes it to standard output")
        ->required();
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
    write->callback([args, &exitCode] { exitCode = RunWrite(*args); });
}
