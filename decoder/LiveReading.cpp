// The live reading's set-up, as Read sets up a run: names, counts, flags,
// the history cleared and the file controls disabled.
#include "LiveReading.h"

#include "ReadDriver.h"
#include "SampleStream.h"

LiveReading::LiveReading(CommandWindow& window, const SignalLevels& levels, DecodedFileList& decoded,
                         const std::string& fiadName, const std::string& recording, bool exact,
                         TapeListener* listener)
    : window_(window), exact_(exact),
      told_(listener ? std::vector<TapeListener*>{&count_, listener} : std::vector<TapeListener*>{&count_}),
      state_(std::make_unique<DecoderState>()),
      c_{window, window.flags(), *state_, levels, decoded, exact ? nullptr : &robust_, &told_, nullptr, {recording}},
      decoder_(c_, outcome_, TapeDecoder::Refill::AsItComes) {
    window.clearHistory();
    window.enableFileControls(false);
    PrepareRun(c_, fiadName);
    StartFedStream(*state_);
    if (!exact) window.addHistoryLine("Robust decoding");
}

void LiveReading::finish() {
    decoder_.finish();
    window_.enableFileControls(true);
}
