// The decoders as streams: a tape of three tape files (one with a damaged
// stretch) and a real console recording, fed in blocks of 1, 7, 4096 and all
// samples at once to the exact and the default decoder, give the same events,
// the same log and the same files, also when taken as they come; a cancel ends the decoding within the
// block it came in; a decoder dropped while it waits for samples writes nothing more.
#include "DecoderFixture.h"
#include "EncodedTape.h"
#include "LiveReading.h"
#include "SoundFileInput.h"
#include "TapeDecoder.h"

#include <sstream>

namespace {

// Every event but progress as a line of text; progress only as the last count.
class EventLog : public TapeListener {
  public:
    std::vector<std::string> lines;
    std::int64_t lastProgress = 0;
    std::function<void()> onFileDone;

    void fileFound(const TapeFileFound& e) override {
        add("found", e.number, e.name, e.start, e.records, e.countsAgree, e.cell, e.speed);
    }
    void recordRead(const TapeRecordRead& e) override {
        add("record", e.index, e.start, int(e.state), e.speed, e.source);
    }
    void fileDone(const TapeFileDone& e) override {
        add("done", e.number, e.name, e.end, e.complete, e.listed, e.records, e.dataSize, e.status);
        if (onFileDone) onFileDone();
    }
    void progress(std::int64_t taken) override {
        EXPECT_GE(taken, lastProgress);
        lastProgress = taken;
    }
    void ended(const TapeReadEnd& e) override {
        add("end", e.samples, e.filesFound, e.filesWithError, e.cancelled, e.fileListFull);
    }

  private:
    template <typename... T>
    void add(const T&... parts) {
        std::ostringstream line;
        ((line << parts << ' '), ...);
        lines.push_back(line.str());
    }
};

// The tape stream of a recording, as the Read command converts it.
Samples StreamOf(const std::string& path) {
    SoundFileInput input(path, ChannelChoice::Strongest);
    Samples all;
    std::uint8_t block[4096];
    while (const std::size_t n = input.read(block, sizeof block)) all.insert(all.end(), block, block + n);
    return all;
}

// Three tape files with silence between them; a stretch of the first copy
// of the second file's record 1 (which starts at sample 596596) blanked.
Samples ThreeFileTape(const TempFolder& dir) {
    Samples tape(20000, 128);
    for (int file = 0; file < 3; ++file) {
        const std::string name = "T" + std::to_string(file);
        EncodeTape(dir, name, 3 + file, file + 1);
        const Bytes wav = ReadAll(dir / (name + ".wav"));
        tape.insert(tape.end(), wav.begin() + 44, wav.end());
        tape.insert(tape.end(), 30000, 128);
    }
    std::fill(tape.begin() + 600000, tape.begin() + 600600, 128);
    return tape;
}

// The tape files an event log says were finished complete.
long CompleteFiles(const std::vector<std::string>& events) {
    return std::count_if(events.begin(), events.end(), [](const std::string& e) {
        std::istringstream fields(e);
        std::string kind, number, name, end, complete;
        fields >> kind >> number >> name >> end >> complete;
        return kind == "done" && complete == "1";
    });
}

struct Decoded {
    std::vector<std::string> events;
    std::vector<std::string> history;
    std::vector<Bytes> files;
};

class TapeDecoderTest : public DecoderTest {
  protected:
    // Decodes the samples fed in blocks of the size given (0: all at once)
    // into files named TAPE1, TAPE2, ... in a folder of its own.
    Decoded decode(const Samples& samples, std::size_t block, bool robust, const std::string& folder,
                   TapeDecoder::Refill refill = TapeDecoder::Refill::Whole) {
        MemoryWindow w;
        auto s = std::make_unique<DecoderState>();
        DecodedFileList d;
        std::filesystem::create_directory(temp / folder);
        d.FiadPath = temp / folder + "/";
        s->FiadBaseName = "TAPE";
        EventLog log;
        const std::size_t step = block == 0 ? samples.size() : block;
        if (robust) {
            // The default decoder, as a live reading gives its files: fed the same way.
            LiveReading live(w, levels, d, d.FiadPath + "TAPE", "", false, &log);
            for (std::size_t at = 0; at < samples.size(); at += step)
                live.feed(samples.data() + at, std::min(step, samples.size() - at));
            live.finish();
            EXPECT_TRUE(live.ended());
        } else {
            StartFedStream(*s);
            ReadContext c{w, w.flags(), *s, levels, d, &log};
            ReadOutcome outcome;
            TapeDecoder decoder(c, outcome, refill);
            for (std::size_t at = 0; at < samples.size(); at += step)
                decoder.feed(samples.data() + at, std::min(step, samples.size() - at));
            decoder.finish();
            EXPECT_TRUE(decoder.ended());
            EXPECT_EQ(decoder.taken(), std::int64_t(samples.size()));
        }
        EXPECT_EQ(log.lastProgress, std::int64_t(samples.size()));
        Decoded run{log.lines, w.history(), {}};
        for (int i = 1; i <= d.DecodedCount; ++i) run.files.push_back(ReadAll(d.FiadPath + d.DecodedFiles[i]));
        return run;
    }
};

TEST_F(TapeDecoderTest, BlocksOfAnySizeGiveTheSameEventsLogAndFiles) {
    const Samples tape = ThreeFileTape(temp);
    const Samples console = StreamOf(LORVENIX_SOURCE_DIR "/tests/data/recordings/console-print.wav");
    struct Case {
        const char* name;
        const Samples* samples;
        bool robust;
        std::size_t files;
    };
    for (const Case& c : {Case{"tape-exact", &tape, false, 3}, Case{"tape-robust", &tape, true, 3},
                          Case{"console-exact", &console, false, 1}, Case{"console-robust", &console, true, 1}}) {
        SCOPED_TRACE(c.name);
        const Decoded whole = decode(*c.samples, 0, c.robust, std::string(c.name) + "-all");
        ASSERT_EQ(whole.files.size(), c.files) << ::testing::PrintToString(whole.history);
        EXPECT_EQ(whole.events.back().rfind("end ", 0), 0u);
        for (const std::size_t block : {std::size_t(1), std::size_t(7), std::size_t(4096)}) {
            SCOPED_TRACE(block);
            const Decoded run = decode(*c.samples, block, c.robust, std::string(c.name) + std::to_string(block));
            EXPECT_EQ(run.events, whole.events);
            EXPECT_EQ(run.history, whole.history);
            EXPECT_EQ(run.files, whole.files);
            // Taken as it comes, as from a recorder: the same events and files.
            if (block == 1) continue;
            const Decoded live = decode(*c.samples, block, c.robust, std::string(c.name) + "live" + std::to_string(block),
                                        TapeDecoder::Refill::AsItComes);
            EXPECT_EQ(live.events, whole.events);
            EXPECT_EQ(live.files, whole.files);
        }
    }
    // The damaged stretch shows as a record taken from its other copy.
    const Decoded exact = decode(tape, 4096, false, "check");
    EXPECT_EQ(std::count_if(exact.events.begin(), exact.events.end(),
                            [&](const std::string& e) {
                                std::istringstream fields(e);
                                std::string kind, index, start, state;
                                fields >> kind >> index >> start >> state;
                                return kind == "record" && state == std::to_string(int(RecordState::Recovered));
                            }),
              1)
        << ::testing::PrintToString(exact.events);
}

// A cancel from an event ends the decoding before the next block is taken;
// one between blocks ends it at once, the file being read ending in error as
// with Stop. The files finished before it stay.
TEST_F(TapeDecoderTest, CancelEndsWithinTheBlock) {
    const Samples tape = ThreeFileTape(temp);
    for (const bool fromEvent : {true, false}) {
        SCOPED_TRACE(fromEvent);
        MemoryWindow w;
        auto s = std::make_unique<DecoderState>();
        DecodedFileList d;
        d.FiadPath = temp.dir();
        s->FiadBaseName = fromEvent ? "EV" : "OUT";
        StartFedStream(*s);
        EventLog log;
        ReadContext c{w, w.flags(), *s, levels, d, &log};
        ReadOutcome outcome;
        TapeDecoder decoder(c, outcome);
        if (fromEvent) log.onFileDone = [&] { decoder.cancel(); };
        constexpr std::size_t Block = 4096;
        std::size_t at = 0;
        std::int64_t takenBefore = 0;
        for (; at < tape.size() && !decoder.ended(); at += Block) {
            takenBefore = decoder.taken();
            decoder.feed(tape.data() + at, std::min(Block, tape.size() - at));
            if (!fromEvent && log.lines.size() > 2) decoder.cancel();
        }
        ASSERT_TRUE(decoder.ended());
        EXPECT_LT(at, tape.size());
        EXPECT_LE(decoder.taken(), takenBefore + std::int64_t(Block));
        const std::int64_t taken = decoder.taken();
        decoder.feed(tape.data(), Block);
        EXPECT_EQ(decoder.taken(), taken);
        EXPECT_EQ(log.lines.back(), "end " + std::to_string(s->SampleCount) + " " +
                                        std::to_string(outcome.tapeFilesFound) + " " +
                                        std::to_string(outcome.tapeFilesWithError) + " 1 0 ");
        EXPECT_EQ(CompleteFiles(log.lines), fromEvent ? 1 : 0) << ::testing::PrintToString(log.lines);
    }
}

// Dropped while it waits for samples, the decoder adds no line, no event and no file.
TEST_F(TapeDecoderTest, DroppedWhileWaitingAddsNothing) {
    const Samples tape = ThreeFileTape(temp);
    MemoryWindow w;
    auto s = std::make_unique<DecoderState>();
    s->FiadBaseName = "HALF";
    decoded.FiadPath = temp.dir();
    StartFedStream(*s);
    EventLog log;
    ReadContext c{w, w.flags(), *s, levels, decoded, &log};
    ReadOutcome outcome;
    std::size_t lines = 0;
    {
        TapeDecoder decoder(c, outcome);
        decoder.feed(tape.data(), tape.size() / 2);
        lines = w.history().size();
        ASSERT_FALSE(decoder.ended());
    }
    EXPECT_EQ(w.history().size(), lines);
    EXPECT_TRUE(log.lines.empty() || log.lines.back().rfind("end", 0) != 0);
    EXPECT_EQ(s->Supply, nullptr);
}

} // namespace
