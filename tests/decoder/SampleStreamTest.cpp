// The sample stream: block refills, compaction and the tracking of the data's end.
#include "DecoderFixture.h"

#include <vector>

namespace {

Samples Pattern(int n) {
    Samples s(n);
    for (int i = 0; i < n; ++i) s[i] = std::uint8_t(i * 7 + i / 251);
    return s;
}

class SampleStreamTest : public DecoderTest {
protected:
    // Delivers count samples, checking each against the data from sample number first on.
    void expectSamples(const Samples& data, int first, int count) {
        for (int i = 0; i < count; ++i) ASSERT_EQ(ReadSample(state(), 5), data[first + i]) << "sample " << first + i;
    }
};

TEST_F(SampleStreamTest, StartsUsedUpSoThatTheFirstRequestReadsABlock) {
    startStream(Pattern(10));
    EXPECT_EQ(state().SampleCursor, 100001);
    EXPECT_EQ(state().ReadPosition, 44);
    EXPECT_EQ(state().WavFileSize, 54);
    EXPECT_EQ(WavFilePos(state()), 100001);
    EXPECT_EQ(ReadSample(state(), 0), Pattern(10)[0]);
    EXPECT_TRUE(state().FileReadToEnd);
}

TEST_F(SampleStreamTest, FullBlockThenTheEnd) {
    const Samples data = Pattern(100000);
    startStream(data);
    expectSamples(data, 0, 1);
    EXPECT_TRUE(state().FileReadToEnd);
    EXPECT_EQ(state().BlockBytes, 100000);
    expectSamples(data, 1, 99999);
    EXPECT_FALSE(state().DataExhausted);
    EXPECT_EQ(ReadSample(state(), 17), 0);
    EXPECT_TRUE(state().DataExhausted);
    EXPECT_TRUE(state().DataEndSeen);
    EXPECT_EQ(state().DataEndIndex, 17);
    // Later zeros neither move the recorded end nor count.
    EXPECT_EQ(ReadSample(state(), 3), 0);
    EXPECT_EQ(state().DataEndIndex, 17);
    EXPECT_EQ(state().SampleCount, 100000);
}

TEST_F(SampleStreamTest, ShortLastBlockLeavesTheOldTailUndelivered) {
    const Samples data = Pattern(100010);
    startStream(data);
    expectSamples(data, 0, 100000);
    expectSamples(data, 100000, 10);
    EXPECT_EQ(state().BlockBytes, 10);
    // Positions past the filled part still hold the first block.
    EXPECT_EQ(state().SampleBuffer[11], data[10]);
    EXPECT_EQ(ReadSample(state(), 0), 0);
    EXPECT_TRUE(state().DataExhausted);
    EXPECT_EQ(state().SampleCount, 100010);
}

TEST_F(SampleStreamTest, WavFilePosAfterAFullBlock) {
    startStream(Pattern(250000));
    expectSamples(Pattern(250000), 0, 100000);
    ReadBlock(state());
    EXPECT_EQ(WavFilePos(state()), state().ReadPosition - 100000 + 1 - 44);
    EXPECT_EQ(WavFilePos(state()), 100001);
}

TEST_F(SampleStreamTest, CompactionMovesTheNextSampleToTheFront) {
    const Samples data = Pattern(120000);
    startStream(data);
    expectSamples(data, 0, 30000);
    CompactBuffer(state());
    // 70000 kept, 20000 read before the file ended.
    EXPECT_EQ(state().SampleBuffer[1], data[30000]);
    EXPECT_EQ(state().BlockBytes, 20000);
    EXPECT_TRUE(state().FileReadToEnd);
    // The count runs ahead by the 70000 samples moved.
    EXPECT_EQ(WavFilePos(state()), 120044 - 20000 + 1 - 44);
    expectSamples(data, 30000, 90000);
    EXPECT_EQ(ReadSample(state(), 0), 0);
    EXPECT_TRUE(state().DataExhausted);
}

TEST_F(SampleStreamTest, CompactionOfAFullUntouchedBufferReadsNothing) {
    startStream(Pattern(300000));
    ReadBlock(state());
    const std::int32_t before = state().ReadPosition;
    CompactBuffer(state());
    EXPECT_EQ(state().ReadPosition, before);
    EXPECT_EQ(state().BlockBytes, 100000);
}

TEST_F(SampleStreamTest, CompactionsNeverChangeTheSequenceDelivered) {
    const Samples data = Pattern(350017);
    startStream(data);
    int at = 0;
    for (const int step : {0, 1, 33, 99999, 100000, 5, 70000, 12345, 60000}) {
        CompactBuffer(state());
        expectSamples(data, at, step);
        at += step;
    }
    expectSamples(data, at, int(data.size()) - at);
    EXPECT_EQ(ReadSample(state(), 0), 0);
    EXPECT_EQ(state().SampleCount, int(data.size()));
}

TEST_F(SampleStreamTest, FileWithoutSamplesIsExhaustedAtOnce) {
    startStream(Samples{});
    EXPECT_EQ(ReadSample(state(), 9), 0);
    EXPECT_TRUE(state().DataExhausted);
    EXPECT_EQ(state().DataEndIndex, 9);
    EXPECT_EQ(state().SampleCount, 0);
}

TEST_F(SampleStreamTest, EndOfTapeOnlyOnceTheEndHasLeftTheWindow) {
    startStream(Samples{});
    SharedFlags& f = window.flags();
    NoteWindowShift(state(), f, 30); // before the end is seen: nothing
    ReadSample(state(), 31);
    NoteWindowShift(state(), f, 31);
    EXPECT_EQ(state().DataEndIndex, 0);
    EXPECT_FALSE(f.EndOfTape);
    NoteWindowShift(state(), f, 0);
    EXPECT_FALSE(f.EndOfTape);
    NoteWindowShift(state(), f, 1);
    EXPECT_TRUE(f.EndOfTape);
}

TEST_F(SampleStreamTest, MissingFileRaisesIoError) {
    EXPECT_THROW(StartSampleStream(state(), temp / "absent.wav"), IoError);
}

} // namespace
