// The order of the readings and the set-up of each: its own bit clock and
// change finder, the stream started afresh, the exact decoder's window length.
#include "FinderReadings.h"

#include "QuietWindow.h"
#include "ReadDriver.h"
#include "RobustDecoder.h"
#include "SampleStream.h"
#include "TapeDecoder.h"

#include <optional>

namespace {

struct Finder {
    const char* source;
    std::optional<ChangeKind> kind; // none: the exact decoder
};

constexpr Finder Finders[] = {
    {"the slope finder", ChangeKind::Slope},
    {"the spike finder", ChangeKind::Spike},
    {"the zero-crossing finder", ChangeKind::Crossing},
    {"the exact decoder", std::nullopt},
};

} // namespace

bool LeavesSomethingUnread(const TapeReading& reading) {
    if (reading.files.empty()) return true;
    for (const FileReading& file : reading.files) {
        if (!file.countsAgree || file.reads.size() < file.records) return true;
        for (const RecordReads& record : file.reads)
            if (!record.copies[0].ok && !record.copies[1].ok) return true;
    }
    return false;
}

std::vector<TapeReading> ReadWithEveryFinder(CommandWindow& window, DecoderState& state, const SignalLevels& levels,
                                             const std::string& wavName, ChannelChoice channel,
                                             std::unique_ptr<SoundFileInput> input) {
    SharedFlags& flags = window.flags();
    QuietWindow quiet(window);
    const auto scratch = std::make_unique<DecodedFileList>();
    std::vector<TapeReading> readings;
    for (const Finder& finder : Finders) {
        if (!readings.empty()) {
            if (flags.UserBreak || !LeavesSomethingUnread(readings.front())) break;
            window.addHistoryLine(std::string("Reading again with ") + finder.source);
            input = std::make_unique<SoundFileInput>(wavName, channel);
        }
        StartRecordingStream(state, wavName, std::move(input));
        state.WindowLength = BitWindowLength;
        flags.EndOfTape = false;
        RobustDecoder robust(finder.kind.value_or(ChangeKind::Slope));
        TapeReading reading;
        reading.source = finder.source;
        ReadContext c{quiet, flags, state, levels, *scratch, finder.kind ? &robust : nullptr, nullptr, &reading};
        ReadOutcome ignored;
        {
            TapeDecoder decoder(c, ignored);
            FeedRecording(decoder, state);
        }
        reading.samples = state.SampleCount;
        state.WavFile.close();
        state.Converted.reset();
        readings.push_back(std::move(reading));
    }
    return readings;
}
