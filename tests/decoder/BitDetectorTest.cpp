// Bit and byte detection: the decision on window positions 0 and 31, the peak
// search from position 29, the shift that drops one sample, the noise skip.
#include "BitDetector.h"
#include "DecoderFixture.h"

namespace {

class BitDetectorTest : public DecoderTest {
protected:
    // A stream of counted samples (1, 2, 3, ...) behind a window set by hand.
    void startCounting() {
        Samples s(200);
        for (int i = 0; i < 200; ++i) s[i] = std::uint8_t(i + 1);
        startStream(s);
    }
    void setWindow(std::initializer_list<std::pair<int, std::uint8_t>> values, std::uint8_t fill = 128) {
        state().SampleWindow.fill(fill);
        for (const auto& [at, v] : values) state().SampleWindow[at] = v;
    }
};

struct Decision {
    std::uint8_t at0, at31;
    int bit;
};

TEST_F(BitDetectorTest, BitFromPositionsZeroAndThirtyOne) {
    startCounting();
    for (const Decision d : {Decision{200, 210, 1}, {200, 60, 0}, {60, 50, 1}, {60, 200, 0}, {128, 200, 0},
                             {128, 60, 0}, {200, 128, 0}, {128, 128, 0}}) {
        setWindow({{0, d.at0}, {31, d.at31}});
        EXPECT_EQ(ReadBit(state(), window.flags()), d.bit) << int(d.at0) << " " << int(d.at31);
        EXPECT_EQ(state().BitValue, d.bit);
    }
}

TEST_F(BitDetectorTest, PeakSearchTakesTheFirstLargestDistanceFrom29On) {
    startCounting();
    struct Case {
        std::uint8_t p29, p30, p31, p32;
        int peak;
    };
    for (const Case c : {Case{128, 0, 255, 0, 30}, {128, 128, 128, 128, 32}, {140, 100, 150, 110, 30},
                         {200, 200, 200, 200, 29}, {128, 128, 129, 128, 31}}) {
        setWindow({{29, c.p29}, {30, c.p30}, {31, c.p31}, {32, c.p32}}, 0);
        ReadBit(state(), window.flags());
        EXPECT_EQ(state().PeakIndex, c.peak);
    }
}

TEST_F(BitDetectorTest, ShiftDropsTheLastSampleOfTheOldWindow) {
    startCounting();
    for (int i = 0; i < 33; ++i) state().SampleWindow[i] = std::uint8_t(100 + i);
    state().PeakIndex = 32; // as when 29 to 32 are all 128
    ShiftWindow(state(), window.flags());
    // Old position 32 is gone; the stream's first sample follows at once.
    for (int i = 0; i < 33; ++i) EXPECT_EQ(state().SampleWindow[i], i + 1) << i;

    for (int i = 0; i < 33; ++i) state().SampleWindow[i] = std::uint8_t(100 + i);
    state().PeakIndex = 29;
    ShiftWindow(state(), window.flags());
    EXPECT_EQ(state().SampleWindow[0], 129);
    EXPECT_EQ(state().SampleWindow[2], 131);
    EXPECT_EQ(state().SampleWindow[3], 34); // old 32 (132) overwritten by the next stream sample
    EXPECT_EQ(state().SampleWindow[32], 63);

    state().PeakIndex = 0;
    ShiftWindow(state(), window.flags());
    EXPECT_EQ(state().SampleWindow[31], 62);
    EXPECT_EQ(state().SampleWindow[32], 64);
}

TEST_F(BitDetectorTest, ScanWindowAlignsOnTheFirstHighestSampleAboveTheZeroLine) {
    Samples s(33, 100);
    s[7] = 200;
    s[20] = 200;
    s.push_back(1);
    startStream(s);
    ScanWindow(state(), window.flags(), 128);
    EXPECT_EQ(state().PeakValue, 200);
    EXPECT_EQ(state().PeakIndex, 7);
    EXPECT_EQ(state().SampleWindow[0], 200);
    EXPECT_EQ(state().SampleWindow[13], 200);
}

TEST_F(BitDetectorTest, NoiseBelowTheThresholdIsSkippedToTheEnd) {
    TapeImage quiet;
    quiet.noise(20000, 19);
    startStream(quiet);
    ReadContext c = context();
    SkipNoise(c);
    EXPECT_TRUE(window.flags().EndOfTape);
}

TEST_F(BitDetectorTest, NoiseSkipEndsOnTheFirstPassReachingTheThreshold) {
    Samples s(5000, 130);
    s[4000] = 148;
    s.push_back(1);
    startStream(s);
    ReadContext c = context();
    SkipNoise(c);
    EXPECT_FALSE(window.flags().EndOfTape);
    EXPECT_EQ(state().SampleWindow[0], 148);

    // With noise level 0 the first pass already ends the skip.
    startStream(Samples(5000, 100));
    levels = LevelsFor(0);
    ReadContext c0 = context();
    SkipNoise(c0);
    EXPECT_EQ(state().SampleCount, 33 + 32 + 1);
}

TEST_F(BitDetectorTest, BitsPastTheEndOfTheDataAreOnes) {
    startStream(Samples(40, 200));
    ReadContext c = context();
    SkipNoise(c);
    EXPECT_EQ(ReadBit(state(), window.flags()), 1);
    // The data ends inside the window read by this bit: 200 at position 0, 0 at 31.
    EXPECT_EQ(ReadBit(state(), window.flags()), 0);
    // The window now holds only zeros, both below 128.
    EXPECT_EQ(ReadByte(state(), window.flags()), 0xFF);
    EXPECT_TRUE(window.flags().EndOfTape);
}

TEST_F(BitDetectorTest, BitSignalDecodesBitForBit) {
    TapeImage tape;
    tape.bits(0, 1); // the first cell is taken up by the alignment
    const std::uint8_t bytes[] = {0xA1, 0x00, 0xFF, 0x5A, 0x80, 0x01, 0x3C};
    for (const auto b : bytes) tape.byte(b);
    startStream(tape);
    ReadContext c = context();
    SkipNoise(c);
    for (const auto b : bytes) EXPECT_EQ(ReadByte(state(), window.flags()), b);
}

} // namespace
