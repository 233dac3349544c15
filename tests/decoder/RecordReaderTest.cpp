// The leader search, the record sync search and the reading of one record copy,
// on bit sequences put into samples.
#include "DecoderFixture.h"
#include "BitDetector.h"
#include "RecordReader.h"

#include <vector>

namespace {

// Runs of one bit value; the last run may be cut by the end of the recording.
struct BitRun {
    int value, count;
};

class RecordReaderTest : public DecoderTest {
protected:
    // Starts the stream on the bits, aligned as after the noise skip; FileOk is set.
    ReadContext startOnBits(const std::vector<BitRun>& runs, const std::vector<std::uint8_t>& bytes = {}) {
        TapeImage tape;
        tape.bits(0, 1); // taken up by the alignment
        for (const BitRun r : runs) tape.bits(r.value, r.count);
        for (const auto b : bytes) tape.byte(b);
        tape.bits(0, 2); // keeps the last byte off the end of the data
        startStream(tape);
        ReadContext c = context();
        SkipNoise(c);
        window.flags().FileOk = true;
        return c;
    }
};

struct SyncCase {
    std::vector<BitRun> runs;
    std::uint16_t count;
    bool fileOk;
};

TEST_F(RecordReaderTest, LeaderSearchCounts) {
    const std::vector<SyncCase> cases = {
        {{{0, 2500}, {1, 8}}, 2500, true},
        {{{0, 1000}, {1, 1}, {0, 1500}, {1, 8}}, 1501, true},
        // Under 400 zeros the 0xFF does not end the search; the next zero counts as 2.
        {{{0, 300}, {1, 8}, {0, 450}, {1, 8}}, 451, true},
        {{{0, 399}, {1, 8}, {0, 500}, {1, 8}}, 501, true},
        {{{0, 400}, {1, 8}}, 400, true},
        // Ended by the tape before 400 zeros: no sync byte. The 100 zeros and the
        // 2 behind the data count, and so does the last half-wave against the
        // zeros delivered past the end.
        {{{0, 100}}, 103, false},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        ReadContext c = startOnBits(cases[i].runs);
        EXPECT_EQ(SyncSearch(c, 400), cases[i].count);
        EXPECT_EQ(window.flags().FileOk, cases[i].fileOk);
        EXPECT_EQ(window.statusCaption(), "Searching for Sync");
        window.flags().EndOfTape = false;
    }
}

TEST_F(RecordReaderTest, RecordSyncCounts) {
    const std::vector<SyncCase> cases = {
        {{{0, 64}, {1, 8}}, 64, true},
        {{{0, 70}}, 65, true}, // an overrun leaves FileOk alone
        {{{0, 60}, {1, 8}}, 60, true},
        // The lone 1 restarts the count at 2 for the eight zeros after it.
        {{{1, 1}, {0, 64}, {1, 8}}, 58, true},
        {{{0, 3}, {1, 8}}, 3, true},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        ReadContext c = startOnBits(cases[i].runs);
        EXPECT_EQ(RecordSync(c, 64), cases[i].count);
        EXPECT_EQ(window.flags().FileOk, cases[i].fileOk);
        EXPECT_EQ(window.statusCaption(), "Searching for RecSync");
    }
}

TEST_F(RecordReaderTest, RecordSyncEndedByTheTapeClearsFileOk) {
    ReadContext c = startOnBits({{0, 10}});
    window.flags().EndOfTape = true;
    EXPECT_EQ(RecordSync(c, 64), 0);
    EXPECT_FALSE(window.flags().FileOk);
}

struct RecordCase {
    std::uint8_t data;
    std::uint8_t checksum;
    bool ok;
    std::uint16_t sum;
};

TEST_F(RecordReaderTest, RecordChecksum) {
    for (const RecordCase rc : {RecordCase{0x01, 0x40, true, 64}, {0xFF, 0xC0, true, 64 * 255},
                                {0x00, 0x00, true, 0}, {0x01, 0x41, false, 64}}) {
        std::vector<std::uint8_t> bytes(64, rc.data);
        bytes.push_back(rc.checksum);
        ReadContext c = startOnBits({{0, 64}, {1, 8}}, bytes);
        EXPECT_EQ(ReadRecord(c), rc.ok);
        EXPECT_EQ(state().RecordSum, rc.sum);
        EXPECT_EQ(state().RecordBuffer[63], rc.data);
        EXPECT_EQ(state().RecordBuffer[64], rc.checksum);
        EXPECT_TRUE(window.history().empty());
    }
}

TEST_F(RecordReaderTest, ShortSyncIsReportedAndTheRecordStillRead) {
    std::vector<std::uint8_t> bytes(64, 0x01);
    bytes.push_back(0x40);
    ReadContext c = startOnBits({{0, 60}, {1, 8}}, bytes);
    state().RecordIndex = 5;
    EXPECT_TRUE(ReadRecord(c));
    EXPECT_EQ(window.history(), std::vector<std::string>{"- Record 5: Sync to short. Expected: 64, readed: 60"});
    EXPECT_FALSE(state().SkipNextCopy);
}

TEST_F(RecordReaderTest, SyncOverrunSkipsTheNextCopy) {
    ReadContext c = startOnBits({{0, 70}, {1, 8}}, std::vector<std::uint8_t>(65, 0));
    state().RecordIndex = 2;
    ReadRecord(c);
    EXPECT_EQ(window.history(), std::vector<std::string>{"- Record 2: Sync skipped. Expected: 64, readed: 65"});
    EXPECT_TRUE(state().SkipNextCopy);
    EXPECT_EQ(state().ErrorSuffix, ", may contain errors");
    EXPECT_TRUE(window.flags().FileOk);
}

TEST_F(RecordReaderTest, CompactionPutsTheCopyAtTheFrontOfTheBuffer) {
    ReadContext c = startOnBits({{0, 3000}, {0, 64}, {1, 8}}, std::vector<std::uint8_t>(65, 0));
    const std::uint8_t next = state().SampleBuffer[state().SampleCursor];
    ReadRecord(c);
    EXPECT_EQ(state().SampleBuffer[1], next);
}

} // namespace
