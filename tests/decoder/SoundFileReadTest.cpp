// The Read command on sound files of every common kind: the same tape written
// by the Write command, then converted to other widths, float, extensible WAV,
// odd chunks and a LIST chunk before the data, FLAC, AIFF, Ogg, stereo, other
// rates and a quiet level, gives the same FIAD file; files that are no sound file are
// refused with a message naming them, and nothing is created.
#include "DecoderFixture.h"
#include "EncodedTape.h"

#include <cstring>
#include <filesystem>

namespace {

class SoundFileReadTest : public DecoderTest {
  protected:
    void SetUp() override { original = EncodeTape(temp, "Orig", 3); }

    ReadOutcome readFile(const std::string& path, const ReadOptions& options = {}) {
        return RunReadCommand(window, state(), levels, decoded, path, temp / "TiProg", options);
    }
    std::string tape() const { return temp / "Orig.wav"; }

    Bytes original;
};

struct Conversion {
    const char* name;
    const char* file;    // written by sox from the 8-bit tape
    const char* options; // sox output options
    const char* effects; // sox effects
};

class FormatsTest : public SoundFileReadTest, public ::testing::WithParamInterface<Conversion> {};

TEST_P(FormatsTest, GiveTheSameFiadFile) {
    const Conversion& c = GetParam();
    const std::string converted = temp / c.file;
    Sox(tape(), c.options, converted, c.effects);
    const ReadOutcome outcome = readFile(converted);
    EXPECT_EQ(outcome.tapeFilesFound, 1);
    EXPECT_EQ(outcome.tapeFilesWithError, 0);
    ASSERT_TRUE(std::filesystem::exists(temp / "TiProg1"));
    EXPECT_EQ(FiadData(temp / "TiProg1"), FiadData(temp / "Orig1"));
    ASSERT_FALSE(window.history().empty());
    EXPECT_EQ(window.history().front().rfind("Sound file: ", 0), 0u) << window.history().front();
    EXPECT_EQ(window.messages().back(), "Done");
}

INSTANTIATE_TEST_SUITE_P(
    SoundFileRead, FormatsTest,
    ::testing::Values(Conversion{"pcm16", "t.wav", "-b 16 -e signed-integer", ""},
                      Conversion{"pcm24_extensible", "t.wav", "-b 24", ""},
                      Conversion{"pcm32", "t.wav", "-b 32 -e signed-integer", ""},
                      Conversion{"float32", "t.wav", "-e floating-point -b 32", ""},
                      Conversion{"float64", "t.wav", "-e floating-point -b 64", ""},
                      Conversion{"flac", "t.flac", "-b 16", ""},
                      Conversion{"aiff", "t.aiff", "-b 16", ""},
                      Conversion{"ogg", "t.ogg", "-C 10", ""},
                      Conversion{"rate48000", "t.wav", "-b 16 -r 48000", ""},
                      Conversion{"rate96000", "t.wav", "-b 16 -r 96000", ""},
                      Conversion{"stereo_tape_in_both", "t.wav", "-b 16 -c 2", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// The layout of a tape file but with a LIST chunk of odd size before the data
// and an odd chunk after it: read through the library, the samples are those
// of the data chunk alone.
TEST_F(SoundFileReadTest, ChunksInAnyOrderAndOfOddSize) {
    const Bytes plain = ReadAll(tape());
    Bytes b(plain.begin(), plain.begin() + 36); // RIFF, WAVE and the format chunk
    for (char ch : std::string("LIST"))
        b.push_back(std::uint8_t(ch));
    PutLe(b, 5, 4);
    for (char ch : std::string("INFOx"))
        b.push_back(std::uint8_t(ch));
    b.push_back(0); // pad byte of the odd chunk
    b.insert(b.end(), plain.begin() + 36, plain.end());
    if (b.size() % 2) b.push_back(0);
    for (char ch : std::string("junk"))
        b.push_back(std::uint8_t(ch));
    PutLe(b, 3, 4);
    b.insert(b.end(), {0xFF, 0x00, 0xFF, 0});
    const std::uint32_t riff = std::uint32_t(b.size() - 8);
    for (int i = 0; i < 4; ++i)
        b[4 + i] = std::uint8_t(riff >> 8 * i);
    WriteAll(temp / "chunks.wav", b);

    const ReadOutcome outcome = readFile(temp / "chunks.wav");
    EXPECT_EQ(outcome.tapeFilesWithError, 0);
    EXPECT_EQ(FiadData(temp / "TiProg1"), FiadData(temp / "Orig1"));
    EXPECT_EQ(window.history().front(),
              "Sound file: WAV (Microsoft) (Unsigned 8 bit PCM), 1 channel, 44100 Hz; "
              "reading its channel, as 8-bit samples");
}

// Tape on the right, hiss on the left: the stronger channel is heard unless
// another is chosen.
TEST_F(SoundFileReadTest, StereoTakesTheStrongerChannelOrTheOneChosen) {
    Sox(tape(), "-b 16", temp / "hiss.wav", "synth whitenoise vol 0.02");
    std::string command = "sox -q -M '" + (temp / "hiss.wav") + "' '" + tape() + "' -b 16 '" +
                          (temp / "st.wav") + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);

    EXPECT_EQ(readFile(temp / "st.wav").tapeFilesWithError, 0);
    EXPECT_EQ(FiadData(temp / "TiProg1"), FiadData(temp / "Orig1"));
    EXPECT_NE(window.history().front().find("reading channel 2"), std::string::npos)
        << window.history().front();
    std::filesystem::remove(temp / "TiProg1");

    EXPECT_EQ(readFile(temp / "st.wav", {ChannelChoice::Left}).tapeFilesFound, 0);
    EXPECT_FALSE(std::filesystem::exists(temp / "TiProg1"));
    EXPECT_EQ(readFile(temp / "st.wav", {ChannelChoice::Right}).tapeFilesWithError, 0);
    EXPECT_EQ(FiadData(temp / "TiProg1"), FiadData(temp / "Orig1"));
}

// A quiet recording is amplified before it becomes 8-bit samples; one at a
// usual level is not.
TEST_F(SoundFileReadTest, QuietRecordingIsAmplifiedAndTheLogSaysBy) {
    Sox(tape(), "-b 16", temp / "quiet.wav", "vol 0.03");
    EXPECT_EQ(readFile(temp / "quiet.wav").tapeFilesWithError, 0);
    EXPECT_EQ(FiadData(temp / "TiProg1"), FiadData(temp / "Orig1"));
    EXPECT_NE(window.history().front().find("; reading its channel, amplified 23."), std::string::npos)
        << window.history().front();
    Sox(tape(), "-b 16", temp / "usual.wav", "vol 0.5");
    readFile(temp / "usual.wav");
    EXPECT_EQ(window.history().front().find("amplified"), std::string::npos) << window.history().front();
}

// A long recording's plan: the same channel and gain as one pass over all of
// its frames gives. Here the tape plays quietly
// on the right and the left is silent but for a stretch of hiss in the middle
// parts, which makes the left the stronger channel, amplified by its level.
TEST_F(SoundFileReadTest, ThePartsOfALongRecordingPlanAsItsWhole) {
    Sox(tape(), "-b 16 -r 48000", temp / "quiet.wav", "vol 0.05 pad 0 4");
    Sox(temp / "quiet.wav", "-b 16", temp / "hiss.wav", "vol 0 synth 1.5 whitenoise vol 0.1 pad 3");
    const std::string both = temp / "both.wav";
    const std::string command = "sox -q -M '" + (temp / "hiss.wav") + "' '" + (temp / "quiet.wav") + "' -b 16 '" + both + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    Sox(both, "-t raw -b 16 -e signed-integer", temp / "both.raw", "");
    const Bytes raw = ReadAll(temp / "both.raw");
    ASSERT_GT(raw.size() / 4, 8u * 65536) << "several parts";
    std::size_t at = 0;
    ChannelTallies whole(ChannelChoice::Strongest, 2);
    whole.add(std::function<std::size_t(std::int16_t*, std::size_t)>([&](std::int16_t* frames, std::size_t count) {
        const std::size_t n = std::min(count, (raw.size() - at) / 4);
        std::memcpy(frames, raw.data() + at, n * 4);
        at += n * 4;
        return n;
    }));
    const ChannelPlan expected = whole.plan();
    ASSERT_EQ(expected.channel, 0);
    ASSERT_GT(expected.gain, 1.0f);
    const SoundFileInput input(both, ChannelChoice::Strongest);
    EXPECT_EQ(input.channel(), expected.channel);
    EXPECT_EQ(input.gain(), expected.gain);
}

// The plain tape layout keeps its own path: no conversion line in the log.
TEST_F(SoundFileReadTest, PlainTapeFileIsReadByteByByte) {
    readFile(tape());
    EXPECT_EQ(window.history().front(), "Reading File 1");
    EXPECT_EQ(FiadData(temp / "TiProg1"), FiadData(temp / "Orig1"));
}

// The converted path of the input, which the Read command does not take for
// the plain tape layout, gives the file's data bytes as they are: a quiet
// file's too, which the converted path of any other file would amplify.
TEST_F(SoundFileReadTest, PlainTapeFileThroughTheConversionGivesItsOwnBytes) {
    TapeImage quiet;
    quiet.noise(20000, 3);
    quiet.writeWav(temp / "quiet.wav");
    for (const std::string& path : {tape(), temp / "quiet.wav"}) {
        SoundFileInput input(path, ChannelChoice::Strongest);
        ASSERT_TRUE(input.tapeLayout()) << path;
        const Bytes bytes = ReadAll(path);
        Bytes samples(bytes.size()); // room for more than the file holds
        samples.resize(input.read(samples.data(), samples.size()));
        EXPECT_EQ(samples, Bytes(bytes.begin() + wav::HeaderSize, bytes.end())) << path;
        EXPECT_EQ(input.gain(), 1.0f) << path;
    }
}

struct BadInput {
    const char* name;
    Bytes bytes;
    const char* reason;
};

class BadInputTest : public SoundFileReadTest, public ::testing::WithParamInterface<BadInput> {};

TEST_P(BadInputTest, IsRefusedWithItsReasonAndNothingIsCreated) {
    const BadInput& c = GetParam();
    const std::string path = temp / "bad.wav";
    if (c.bytes.size() == 1 && c.bytes[0] == 'R') {
        // A real tape file cut inside its header.
        const Bytes whole = ReadAll(tape());
        WriteAll(path, Bytes(whole.begin(), whole.begin() + 30));
    } else if (c.bytes.size() == 1 && c.bytes[0] == 'r') {
        Sox(tape(), "-r 4000", path);
    } else {
        WriteAll(path, c.bytes);
    }
    const ReadOutcome outcome = readFile(path);
    EXPECT_FALSE(outcome.started);
    EXPECT_EQ(outcome.refusal.rfind(path + ": ", 0), 0u) << outcome.refusal;
    EXPECT_NE(outcome.refusal.find(c.reason), std::string::npos) << outcome.refusal;
    ASSERT_EQ(window.messages().size(), 1u);
    EXPECT_EQ(window.messages().back(), outcome.refusal);
    EXPECT_TRUE(window.history().empty());
    EXPECT_FALSE(std::filesystem::exists(temp / "TiProg1"));
    EXPECT_TRUE(window.fileControlsEnabled());
}

INSTANTIATE_TEST_SUITE_P(
    SoundFileRead, BadInputTest,
    ::testing::Values(BadInput{"empty", {}, "empty file"},
                      BadInput{"five_junk_bytes", {'h', 'e', 'l', 'l', 'o'}, "not a sound file"},
                      BadInput{"text", Bytes(2000, 'a'), "not a sound file"},
                      BadInput{
                          "header_cut_short", {'R'}, "unsupported sample format or damaged header"},
                      BadInput{"riff_of_zeros",
                               {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'},
                               "unsupported sample format or damaged header"},
                      BadInput{"rate_too_low", {'r'}, "unsupported sample rate 4000 Hz"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
