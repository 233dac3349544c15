// The samples of single bits and bytes with each starting polarity, the
// polarity they leave behind and the count of samples written.
#include "TapeTestFiles.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

struct Synthesis {
    Bytes samples;
    bool polarityAfter;
    std::int32_t samplesWritten;
};

Synthesis Synthesise(bool polarity, const std::function<void(TapeSignal&)>& write) {
    TempFolder dir;
    const std::string path = dir / "out.raw";
    EncoderState state;
    state.SignalPolarity = polarity;
    {
        BinaryFile file(path, BinaryFile::Mode::Create);
        SampleOutput output(file);
        TapeSignal signal(state, output);
        write(signal);
        output.flush();
        file.close();
    }
    return {ReadAll(path), state.SignalPolarity, state.SamplesWritten};
}

const Bytes kZeroBitTrue = {132, 137, 142, 142, 142, 142, 142, 142, 142, 142, 142, 142, 142, 142, 142, 142,
                            142, 142, 142, 143, 145, 146, 149, 154, 162, 176, 194, 211, 218, 204, 174, 138};
const Bytes kZeroBitFalse = {124, 119, 114, 114, 114, 114, 114, 114, 114, 114, 114, 114, 114, 114, 114, 114,
                             114, 114, 114, 113, 111, 110, 107, 102, 94,  80,  62,  45,  38,  52,  82,  118};
const Bytes kOneBitTrue = {143, 152, 150, 145, 144, 148, 154, 160, 169, 181, 197, 212, 214, 197, 166, 136,
                           113, 104, 106, 111, 112, 108, 102, 96,  87,  75,  59,  44,  42,  59,  90,  120};

Bytes Mirrored(const Bytes& samples) {
    Bytes out;
    for (const auto v : samples) out.push_back(std::uint8_t(256 - v));
    return out;
}

Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const auto& part : parts) out.insert(out.end(), part.begin(), part.end());
    return out;
}

TEST(SignalSynthesis, BitsWithEachPolarity) {
    struct Case {
        const char* name;
        bool one;
        bool polarity;
        Bytes samples;
        bool polarityAfter;
    };
    const Case cases[] = {
        {"0 bit, true", false, true, kZeroBitTrue, false},
        {"0 bit, false", false, false, kZeroBitFalse, true},
        {"1 bit, true", true, true, kOneBitTrue, true},
        {"1 bit, false", true, false, Mirrored(kOneBitTrue), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Synthesis run = Synthesise(c.polarity, [&](TapeSignal& s) { c.one ? s.WriteOneBit() : s.WriteZeroBit(); });
        EXPECT_EQ(run.samples, c.samples);
        EXPECT_EQ(run.polarityAfter, c.polarityAfter);
        EXPECT_EQ(run.samplesWritten, 32);
    }
}

TEST(SignalSynthesis, TwoZeroBitsAlternateSides) {
    const Synthesis run = Synthesise(true, [](TapeSignal& s) {
        s.WriteZeroBit();
        s.WriteZeroBit();
    });
    EXPECT_EQ(run.samples, Concat({kZeroBitTrue, kZeroBitFalse}));
    EXPECT_TRUE(run.polarityAfter);
    EXPECT_EQ(run.samplesWritten, 64);
}

TEST(SignalSynthesis, BytesMostSignificantBitFirst) {
    struct Case {
        std::uint8_t value;
        bool polarity;
        Bytes samples;
        bool polarityAfter;
    };
    Bytes zeroByte;
    Bytes ffByte;
    for (int i = 0; i < 4; ++i) zeroByte = Concat({zeroByte, kZeroBitTrue, kZeroBitFalse});
    for (int i = 0; i < 8; ++i) ffByte = Concat({ffByte, kOneBitTrue});
    // 0x80: a 1 bit, then seven 0 bits starting on the same side.
    const Bytes byte80 = Concat({kOneBitTrue, kZeroBitTrue, kZeroBitFalse, kZeroBitTrue, kZeroBitFalse,
                                 kZeroBitTrue, kZeroBitFalse, kZeroBitTrue});
    const Case cases[] = {
        {0x00, true, zeroByte, true},  {0x00, false, Mirrored(zeroByte), false},
        {0xFF, true, ffByte, true},    {0xFF, false, Mirrored(ffByte), false},
        {0x80, true, byte80, false},   {0x80, false, Mirrored(byte80), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "value " << int(c.value) << " polarity " << c.polarity);
        const Synthesis run = Synthesise(c.polarity, [&](TapeSignal& s) { s.WriteTapeByte(c.value); });
        EXPECT_EQ(run.samples, c.samples);
        EXPECT_EQ(run.polarityAfter, c.polarityAfter);
        EXPECT_EQ(run.samplesWritten, 256);
    }
}

TEST(SignalSynthesis, NeverOnTheZeroLineAndWithinTheTablesRange) {
    // Every byte value from each side, and a long run that crosses many output blocks.
    const Synthesis run = Synthesise(true, [](TapeSignal& s) {
        for (int pass = 0; pass < 3; ++pass)
            for (int v = 0; v < 256; ++v) s.WriteTapeByte(std::uint8_t(v * 7 + pass));
    });
    ASSERT_EQ(run.samples.size(), 3u * 256 * 256);
    EXPECT_EQ(run.samplesWritten, 3 * 256 * 256);
    for (const auto v : run.samples) {
        ASSERT_NE(v, wav::ZeroLine);
        ASSERT_GE(v, 38);
        ASSERT_LE(v, 218);
    }
}

} // namespace
