#include "RecordDecoding.h"

#include "CliCommands.h"
#include "JsonRun.h"
#include "NothingFound.h"
#include "NoiseLevel.h"
#include "ReadCommand.h"
#include "SettingsFile.h"

#include <iostream>

namespace {

// Before each file of the reading again: without force, it may replace a
// file of its name only where this run wrote that file.
struct OwnFilesOnly : TapeListener {
    OwnFilesOnly(const std::set<std::string>& own, bool force, fiad::FiadWriter& writer)
        : own_(own), force_(force), writer_(writer) {}
    void fileFound(const TapeFileFound& e) override {
        writer_.setExisting(force_ || own_.count(e.name) ? ReplacementFile::Existing::Replace
                                                         : ReplacementFile::Existing::Keep);
    }
    const std::set<std::string>& own_;
    bool force_;
    fiad::FiadWriter& writer_;
};

} // namespace

RecordDecoding::RecordDecoding(const std::string& wav, const std::string& base, bool exact, bool force,
                               std::function<void()> beforeLine)
    : wav_(wav), base_(base), exact_(exact), force_(force), beforeLine_(beforeLine),
      lines_(std::cout, std::move(beforeLine)),
      told_({&ended_, &lines_, &written_, &ReportReading({wav}, base, exact)}) {
    SetLevels(levels_, levels_.NoiseLevel = DefaultNoiseLevel);
    live_ = std::make_unique<LiveReading>(window_, levels_, decoded_, base_, wav_, exact_, &told_);
    if (!force) live_->setExisting(ReplacementFile::Existing::Keep);
}

void RecordDecoding::sayKept() {
    for (; keptSaid_ < live_->kept().size(); ++keptSaid_) {
        std::cout.flush();
        if (beforeLine_) beforeLine_();
        std::cerr << "lorvenix-cli record: " << live_->kept()[keptSaid_]
                  << " (read the recording again with --force or another --fiad)" << std::endl;
    }
}

void RecordDecoding::decodeArrived() {
    arrived_.take(taking_);
    if (!taking_.empty()) live_->feed(taking_.data(), taking_.size());
    sayKept();
}

int RecordDecoding::finish() {
    decodeArrived();
    live_->finish();
    sayKept();
    ReadOutcome outcome = live_->outcome();
    if (live_->wantsWholeRead()) {
        std::cout << "Reading " << wav_ << " again with every finder" << std::endl;
        MemoryWindow again;
        const auto state = std::make_unique<DecoderState>();
        DecodedFileList decoded;
        ReadOptions options;
        options.robust = true;
        OwnFilesOnly own(written_.names, force_, state->FiadFile);
        TapeListeners told({&own, &lines_, &ended_, &ReportReadingAgain({wav_}, base_)});
        ended_.doubts = false;
        options.listener = &told;
        try {
            outcome = RunReadCommand(again, *state, levels_, decoded, wav_, base_, options);
        } catch (const IoError& e) {
            std::cout.flush();
            std::cerr << "lorvenix-cli record: " << e.what() << "; the reading again of " << wav_ << " ended there"
                      << std::endl;
            return ExitFailed;
        }
    }
    if (outcome.tapeFilesFound == 0) {
        std::cerr << wav_ << ": " << NothingFound(outcome, exact_) << '\n';
        return ExitFailed;
    }
    return outcome.tapeFilesWithError == 0 && !ended_.doubts ? ExitOk : ExitFailed;
}
