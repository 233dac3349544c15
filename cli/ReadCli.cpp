// lorvenix-cli read WAV... [--fiad NAME] [--noise N] [--channel left|right|mix]
// [--exact] [--merge] [--report SVG] [--debug] [--format fiad|tifiles]: runs the Read
// command (the robust decoder unless --exact) on an in-memory window for each
// WAV file in turn, printing each history line as it is added, the final
// message, the file list, one row per line, and what each file holds (a BASIC
// program of so many lines, or not); --report draws the tape. Each WAV file's
// tape files go to numbered files named after it (its path without the
// extension), or after --fiad when one WAV file is given; with --format
// tifiles each is then turned into a TIFILES file of that name. With --merge
// the recordings are takes of one tape, read into one set of files. While a
// long recording is read, a progress line on stderr, when that is a
// terminal, shows how far the reading has got.
#include "CliCommands.h"
#include "ContainerConversion.h"
#include "DecoderState.h"
#include "InputChecks.h"
#include "IoError.h"
#include "JsonRun.h"
#include "MemoryWindow.h"
#include "NothingFound.h"
#include "NoiseLevel.h"
#include "ValueErrors.h"
#include "OutputChecks.h"
#include "RangeCheck.h"
#include "ReadCommand.h"
#include "ReadProgress.h"
#include "ReplacementFile.h"
#include "SettingsFile.h"
#include "StandardInput.h"
#include "TapeRate.h"
#include "TimelineSvg.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>

namespace {

struct ReadArgs {
    std::vector<std::string> wavs;
    std::string fiad; // empty: named after each WAV file
    std::string noise = std::to_string(DefaultNoiseLevel);
    ReadOptions options;
    bool debug = false;
    bool exact = false;
    bool merge = false; // the recordings are takes of one tape
    std::string report; // the SVG picture of the tape, for one WAV file
    bool force = false; // replace files of the names the outputs take
    Container format = Container::Fiad;
    bool json = false; // the results as a JSON document on stdout
};

// The noise level with the window's rules and texts: a byte, and
// UpperLevel = 128 + N must stay one too. Empty when the text is good.
std::string CheckNoise(const std::string& text) {
    try {
        SignalLevels levels;
        SetLevels(levels, ParseByteValue(text));
    } catch (const RangeError& error) {
        return error.what() + std::string(": ") + OutOfRangeText(text, 0, MostNoiseLevel, "the noise level");
    } catch (const std::exception& error) {
        return error.what();
    }
    return {};
}

// Two WAV files whose numbered files could meet: the same base, or one base
// that is another followed by digits ("tape" gives tape11, so does "tape1").
bool PrefixesMeet(const std::string& a, const std::string& b) {
    const auto extends = [](const std::string& longer, const std::string& shorter) {
        return longer.size() >= shorter.size() && longer.compare(0, shorter.size(), shorter) == 0 &&
               std::all_of(longer.begin() + long(shorter.size()), longer.end(),
                           [](unsigned char c) { return std::isdigit(c); });
    };
    return extends(a, b) || extends(b, a);
}

// Without --force no file is replaced, also one that appears while the recording is read.
ReplacementFile::Existing OutputsExisting(const ReadArgs& a) {
    return a.force ? ReplacementFile::Existing::Replace : ReplacementFile::Existing::Keep;
}

void WriteReport(const std::string& path, const std::string& svg, ReplacementFile::Existing existing) {
    ReplacementFile out(path, existing);
    out.file().write(svg.data(), svg.size());
    out.commit();
}

// The rows of the file list and the end, as the Read tells them.
struct ReadResults : TapeListener {
    std::vector<TapeFileDone> rows;
    TapeReadEnd end;
    void fileDone(const TapeFileDone& e) override {
        if (e.listed) rows.push_back(e);
    }
    void ended(const TapeReadEnd& e) override { end = e; }
};

// What a file read holds; one read with errors says so instead of what it would hold.
std::string Summary(const TapeFileDone& row, const std::string& folder) {
    if (!row.complete) return "incomplete: " + row.status;
    return ProgramSummary(folder + row.name);
}

// An error that ends the reading of one recording, on stderr after the log
// lines already printed; the other recordings are still read.
int ReadFailed(const std::string& why) {
    std::cout.flush();
    std::cerr << "lorvenix-cli read: " << why << "\n";
    ReportError(why);
    return ExitBadUsage;
}

int ReadFailed(const IoError& error) {
    const bool taken = dynamic_cast<const OutputTaken*>(&error) != nullptr;
    return ReadFailed(error.what() + std::string(taken ? "; read again with --force to replace it, or with "
                                                         "another --fiad" : ""));
}

int ReadWavs(const ReadArgs& a, const std::vector<std::string>& wavs, const std::string& fiad) {
    const std::string& wav = wavs.front();
    try {
        for (const std::string& take : wavs) RefuseMissingInput(take, "a recording (WAV, FLAC, AIFF, Ogg, ...)");
    } catch (const InputRefused& missing) {
        return ReadFailed(missing.what());
    }
    SignalLevels levels;
    SetLevels(levels, levels.NoiseLevel = ParseByteValue(a.noise));
    MemoryWindow window;
    window.flags().DebugMode = a.debug;
    ReadOptions options = a.options;
    options.robust = !a.exact;
    TapeTimeline timeline;
    if (!a.report.empty()) options.timeline = &timeline;
    ReadResults results;
    TapeListeners told({&results, &ReportReading(wavs, fiad, a.exact)});
    options.listener = &told;
    const auto state = std::make_unique<DecoderState>();
    state->FiadFile.setExisting(OutputsExisting(a));
    DecodedFileList decoded;
    ReadProgress progress(*state);
    // The progress line makes room for each line of the log, in case stdout
    // is the same terminal, and is drawn again at the next event point.
    window.onHistoryLine = [&progress](const std::string& line) {
        progress.clear();
        std::cout << line << "\n";
    };
    window.onPendingEvents = [&progress] { progress.update(); };
    ReadOutcome outcome;
    try {
        outcome = RunReadCommand(window, *state, levels, decoded, wavs, fiad, options);
        progress.clear();
    } catch (const IoError& e) {
        progress.clear();
        return ReadFailed(e);
    }
    // Not started, or takes of different tapes: nothing was written.
    if (!outcome.refusal.empty()) return ReadFailed(outcome.refusal);
    if (!a.report.empty()) {
        try {
            WriteReport(a.report, TimelineSvg(timeline, wav + (a.exact ? " (exact decoding)" : " (robust decoding)")),
                        OutputsExisting(a));
        } catch (const IoError& e) {
            return ReadFailed(e);
        }
    }
    if (a.format == Container::Tifiles) {
        // Each file as TIFILES under its own name; one that Read ended early
        // is completed with zeros, and its row already says it failed.
        try {
            for (const TapeFileDone& row : results.rows) {
                const std::string path = decoded.FiadPath + row.name;
                ConvertContainer(path, path, Container::Tifiles);
            }
        } catch (const std::exception& e) {
            return ReadFailed(e.what());
        }
    }
    // A reading that found nothing ends with the line that says so, not with "Done".
    const bool nothingFound = results.end.filesFound == 0 && !results.end.cancelled;
    for (const auto& message : window.messages())
        if (!(nothingFound && message == "Done")) std::cout << message << "\n";
    for (const TapeFileDone& row : results.rows)
        std::cout << row.name << "\t" << row.records << "\t" << row.dataSize << "\t" << row.status << "\n";
    for (const TapeFileDone& row : results.rows)
        std::cout << row.name << ": " << Summary(row, decoded.FiadPath) << "\n";
    if (nothingFound) {
        std::cout.flush();
        std::cerr << wav << ": " << NothingFound(outcome, a.exact) << "\n";
    }
    const bool done = !results.end.cancelled && !results.end.fileListFull;
    return done && results.end.filesFound > 0 && results.end.filesWithError == 0 ? ExitOk : ExitFailed;
}

// The base of the numbered files of each WAV file; standard input ("-") has
// no name to give them.
std::vector<std::string> OutputBases(const ReadArgs& a) {
    std::vector<std::string> bases;
    for (const std::string& wav : a.wavs) {
        if (wav == StandardStreamName && a.fiad.empty())
            throw OutputRefused("a recording read from standard input needs --fiad to name its files");
        bases.push_back(a.fiad.empty() ? NumberedBase(wav) : a.fiad);
    }
    return bases;
}

// Every WAV file in turn, each after a line naming it when there are several;
// the worst status of them all.
int RunRead(const ReadArgs& a) {
    if (!a.report.empty() && a.wavs.size() > 1) {
        std::cerr << "lorvenix-cli read: --report draws the tape of one WAV file\n";
        return ExitBadUsage;
    }
    if (a.merge) {
        if (a.exact) {
            std::cerr << "lorvenix-cli read: --merge reads with the default decoder, not with --exact\n";
            return ExitBadUsage;
        }
        // One set of files, named after the first take.
        const std::string base = OutputBases(a).front();
        CheckReadOutputs(base, a.report, a.wavs, a.force);
        std::vector<std::string> takes;
        for (const std::string& wav : a.wavs) takes.push_back(InputPath(wav));
        return ReadWavs(a, takes, base);
    }
    if (!a.fiad.empty() && a.wavs.size() > 1) {
        std::cerr << "lorvenix-cli read: --fiad names the files of one WAV file; without it "
                     "each WAV file's files are named after it\n";
        return ExitBadUsage;
    }
    for (std::size_t i = 0; i < a.wavs.size(); ++i) {
        for (std::size_t j = i + 1; j < a.wavs.size(); ++j) {
            if (PrefixesMeet(NumberedBase(a.wavs[i]), NumberedBase(a.wavs[j]))) {
                std::cerr << "lorvenix-cli read: '" << a.wavs[i] << "' and '" << a.wavs[j]
                          << "' would give files of the same names; read them one at a time "
                             "with --fiad\n";
                return ExitBadUsage;
            }
        }
    }
    const std::vector<std::string> bases = OutputBases(a);
    for (const std::string& base : bases) CheckReadOutputs(base, a.report, a.wavs, a.force);
    int worst = ExitOk;
    for (std::size_t i = 0; i < a.wavs.size(); ++i) {
        if (a.wavs.size() > 1) std::cout << "== " << a.wavs[i] << "\n";
        worst = std::max(worst, ReadWavs(a, {InputPath(a.wavs[i])}, bases[i]));
    }
    return worst;
}

} // namespace

void AddReadCommand(CLI::App& root, int& exitCode) {
    auto args = std::make_shared<ReadArgs>();
    CLI::App* read = root.add_subcommand(
        "read", "Read tape recordings: every tape file found becomes a TI file (NAME1, NAME2, ...)");
    read->add_option("WAV", args->wavs,
                     "The tape recordings, read one after the other: any common sound file (WAV, FLAC, "
                     "AIFF, Ogg, ...); - reads one from standard input (with --fiad)")
        ->required();
    read->add_option("--fiad", args->fiad,
                     "Base of the output names, for one WAV file (default: the WAV file's path without its "
                     "extension)");
    read->add_option("--noise", args->noise, "Noise level 0.." + std::to_string(MostNoiseLevel) + " (default " + std::to_string(DefaultNoiseLevel) + ")")
        ->check(CLI::Validator(CheckNoise, "N"));
    read->add_option_function<std::string>(
            "--channel",
            [args](const std::string& name) {
                args->options.channel = name == "left"    ? ChannelChoice::Left
                                        : name == "right" ? ChannelChoice::Right
                                                          : ChannelChoice::Mix;
            },
            "Channel of a stereo recording: left, right or mix (default: the one with the stronger signal)")
        ->check(CLI::IsMember({"left", "right", "mix"}));
    read->add_flag("--exact", args->exact,
                   "Decode as the window does by default (a 32-sample bit cell, the noise level as threshold) in "
                   "place of the robust decoder");
    read->add_option("--report", args->report,
                     "Draw the tape as an SVG timeline into this file: each tape file and record, its state and "
                     "the speed measured along the tape (one WAV file)");
    read->add_flag("--merge", args->merge,
                   "The recordings are takes of one tape: one set of files, each record taken from any take "
                   "that read it (named after the first recording, or --fiad)");
    read->add_flag("--force", args->force,
                   "Replace files of the names the outputs take (NAME1, NAME2, ..., the report); without it "
                   "read refuses before decoding when any of them exists");
    read->add_flag("--debug", args->debug, "Extra log lines, as in the window's debug mode");
    AddFormatOption(*read, args->format,
                    "The container of the files written: fiad (default) or tifiles");
    AddJsonOption(*read, args->json, JsonReadingsHelp);
    read->callback([args, &exitCode] {
        const JsonRefusal report{args->report == "-", "writes its document to standard output, where --report - "
                                                      "would write too: give --report a file name"};
        exitCode = RunWithJson(args->json, "read", {report}, [args] { return RunRead(*args); });
    });
}
