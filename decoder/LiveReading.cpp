// The live reading's set-up, as Read sets up a run: names, counts, flags,
// the history cleared and the file controls disabled.
#include "LiveReading.h"

#include "MergedFileWriter.h"
#include "ReadDriver.h"
#include "SampleStream.h"

namespace {

constexpr const char* Source = "the slope finder";

} // namespace

LiveReading::LiveReading(CommandWindow& window, const SignalLevels& levels, DecodedFileList& decoded,
                         const std::string& fiadName, const std::string& recording, bool exact,
                         TapeListener* listener)
    : window_(window), exact_(exact),
      told_(listener ? std::vector<TapeListener*>{&count_, listener} : std::vector<TapeListener*>{&count_}),
      state_(std::make_unique<DecoderState>()),
      c_{window, window.flags(), *state_, levels, decoded, &told_, {recording}}, writer_(*this) {
    window.clearHistory();
    window.enableFileControls(false);
    PrepareRun(c_, fiadName);
    if (exact) {
        exactDecoder_ = std::make_unique<TapeDecoder>(c_, outcome_, TapeDecoder::Refill::AsItComes);
        StartFedStream(*state_);
    } else {
        decoder_ = std::make_unique<RobustDecoder>(ChangeKind::Slope, &writer_);
        window.addHistoryLine("Robust decoding");
    }
}

void LiveReading::Writer::fileRead(const FileReading& file) {
    LiveReading& o = owner_;
    const MergedFile merged = MergeGroup({SourcedFile{&file, Source}}, Source);
    const int number = o.outcome_.tapeFilesFound + 1;
    try {
        WriteMergedFiles(o.c_, {merged}, Source, o.outcome_);
    } catch (const OutputTaken& taken) {
        o.keep(number, file.end, taken);
    }
}

void LiveReading::keep(int number, std::int64_t end, const OutputTaken& taken) {
    const std::string why = taken.what();
    kept_.push_back(why + "; tape file " + std::to_string(number) + " was not written");
    window_.setStatusCaption("Not written: " + why);
    window_.addHistoryLine("- Error in file.");
    window_.addHistoryLine("");
    told_.fileDone(UnwrittenFile(number, end, why));
    ++outcome_.tapeFilesWithError;
}

void LiveReading::feed(const std::uint8_t* samples, std::size_t count) {
    if (exactDecoder_) {
        try {
            exactDecoder_->feed(samples, count);
        } catch (const OutputTaken& taken) {
            // The exact decoder's reading has ended with the error, as its Read would.
            keep(++outcome_.tapeFilesFound, c_.state.SampleCount, taken);
            kept_.back() += "; the live reading ends here";
        }
        return;
    }
    if (finished_) return;
    decoder_->feed(samples, count);
    outcome_.leaderFound = decoder_->reading().leaderFound;
    told_.progress(decoder_->taken());
}

void LiveReading::end(bool cancelled) {
    if (finished_) return;
    finished_ = true;
    decoder_->finish();
    outcome_.leaderFound = decoder_->reading().leaderFound;
    outcome_.samples = decoder_->reading().samples;
    told_.ended(ReadEnd(outcome_, cancelled));
}

void LiveReading::cancel() {
    if (exactDecoder_) {
        exactDecoder_->cancel();
        return;
    }
    c_.flags.UserBreak = true;
    end(true);
}

void LiveReading::finish() {
    if (exactDecoder_)
        exactDecoder_->finish();
    else
        end(c_.flags.UserBreak);
    window_.enableFileControls(true);
}
