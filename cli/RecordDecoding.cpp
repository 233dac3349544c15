#include "RecordDecoding.h"

#include "CliCommands.h"
#include "JsonRun.h"
#include "NothingFound.h"
#include "NoiseLevel.h"
#include "ReadCommand.h"
#include "SettingsFile.h"

#include <iostream>

RecordDecoding::RecordDecoding(const std::string& wav, const std::string& base, bool exact,
                               std::function<void()> beforeLine)
    : wav_(wav), base_(base), exact_(exact), lines_(std::cout, std::move(beforeLine)),
      told_({&ended_, &lines_, &ReportReading({wav}, base, exact)}) {
    SetLevels(levels_, levels_.NoiseLevel = DefaultNoiseLevel);
    live_ = std::make_unique<LiveReading>(window_, levels_, decoded_, base_, wav_, exact_, &told_);
}

void RecordDecoding::decodeArrived() {
    arrived_.take(taking_);
    if (!taking_.empty()) live_->feed(taking_.data(), taking_.size());
}

int RecordDecoding::finish() {
    decodeArrived();
    live_->finish();
    ReadOutcome outcome = live_->outcome();
    if (live_->wantsWholeRead()) {
        std::cout << "Reading " << wav_ << " again with every finder" << std::endl;
        MemoryWindow again;
        const auto state = std::make_unique<DecoderState>();
        DecodedFileList decoded;
        ReadOptions options;
        options.robust = true;
        TapeListeners told({&lines_, &ended_, &ReportReadingAgain({wav_}, base_)});
        ended_.doubts = false;
        options.listener = &told;
        outcome = RunReadCommand(again, *state, levels_, decoded, wav_, base_, options);
    }
    if (outcome.tapeFilesFound == 0) {
        std::cerr << wav_ << ": " << NothingFound(outcome, exact_) << '\n';
        return ExitFailed;
    }
    return outcome.tapeFilesWithError == 0 && !ended_.doubts ? ExitOk : ExitFailed;
}
