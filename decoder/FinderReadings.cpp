// The order of the readings and the set-up of each: its own push decoder
// and change finder, the stream started afresh, fed in blocks of 64 KiB.
#include "FinderReadings.h"

#include "RobustDecoder.h"
#include "SampleStream.h"

namespace {

struct Finder {
    const char* source;
    ChangeKind kind;
};

constexpr Finder Finders[] = {
    {"the slope finder", ChangeKind::Slope},
    {"the spike finder", ChangeKind::Spike},
    {"the zero-crossing finder", ChangeKind::Crossing},
};

constexpr std::size_t FeedBlock = 65536;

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

std::vector<TapeReading> ReadWithEveryFinder(CommandWindow& window, DecoderState& state, const std::string& wavName,
                                             ChannelChoice channel, std::unique_ptr<SoundFileInput> input) {
    SharedFlags& flags = window.flags();
    std::vector<TapeReading> readings;
    std::vector<std::uint8_t> block(FeedBlock);
    for (const Finder& finder : Finders) {
        if (!readings.empty()) {
            if (flags.UserBreak || !LeavesSomethingUnread(readings.front())) break;
            window.addHistoryLine(std::string("Reading again with ") + finder.source);
            input = std::make_unique<SoundFileInput>(wavName, channel);
        }
        StartRecordingStream(state, wavName, std::move(input));
        RobustDecoder decoder(finder.kind);
        while (!flags.UserBreak) {
            const std::size_t n = ReadRecording(state, block.data(), block.size());
            if (n == 0) break;
            decoder.feed(block.data(), n);
            // Where the reading stands, for a progress shown at the window's events.
            state.SampleCount = std::int32_t(decoder.taken());
            state.HeadersFound = std::int32_t(decoder.reading().files.size());
            window.processPendingEvents();
        }
        decoder.finish();
        TapeReading reading = std::move(decoder.reading());
        reading.source = finder.source;
        state.WavFile.close();
        state.Converted.reset();
        readings.push_back(std::move(reading));
    }
    return readings;
}
