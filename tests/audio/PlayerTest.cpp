// The player over the scripted service: the spool and its blocks, loops, the
// format of a WAV file and its restoring, Stop in every state, the refusals
// of files that cannot be played, and the error texts.
#include "AudioFixture.h"

#include "ByteFiles.h"
#include "IoError.h"
#include "PlayableWav.h"

#include <numeric>

namespace {

Bytes WavFile(std::uint16_t channels, std::uint32_t rate, std::uint16_t bits, const Bytes& data,
              std::size_t fmtSize = 16) {
    Bytes b = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', std::uint8_t(fmtSize), 0, 0, 0,
               1, 0, std::uint8_t(channels), std::uint8_t(channels >> 8)};
    for (int i = 0; i < 4; ++i) b.push_back(std::uint8_t(rate >> (8 * i)));
    b.insert(b.end(), {0, 0, 0, 0, 0, 0, std::uint8_t(bits), std::uint8_t(bits >> 8)});
    b.resize(20 + fmtSize, 0);
    b.insert(b.end(), {'d', 'a', 't', 'a'});
    for (int i = 0; i < 4; ++i) b.push_back(std::uint8_t(data.size() >> (8 * i)));
    b.insert(b.end(), data.begin(), data.end());
    return b;
}

class Player : public AudioFixture {
protected:
    void SetUp() override {
        AudioFixture::SetUp();
        Create();
        audio->OnBufferPlayed = [this](TPlayer*) { ++buffersPlayed; };
        audio->OnPlayed = [this](TPlayer* p) {
            ++played;
            rateAtPlayed = p->SampleRate();
        };
        audio->OnError = [this](const std::string& text) { errors.push_back(text); };
    }
    TPlayer& player() { return audio->Player(); }
    // Completes buffers and handles the refills until the playback has closed.
    void PlayToTheEnd() {
        for (int guard = 0; guard < 10000 && player().IsOpen; ++guard) {
            if (!service.outQueue.empty()) service.CompleteOutput();
            pump();
        }
    }
    int buffersPlayed = 0;
    int played = 0;
    int rateAtPlayed = 0;
    std::vector<std::string> errors;
};

TEST_F(Player, StreamOf100000BytesTakesThirteenBuffers) {
    TStream samples(100000);
    std::iota(samples.begin(), samples.end(), std::uint8_t(0));
    player().PlayStream(&samples, &samples, 0);
    EXPECT_EQ(service.outQueue.size(), 4u);
    EXPECT_EQ(service.writtenLengths, (std::vector<std::uint32_t>(4, 8192)));
    PlayToTheEnd();
    ASSERT_EQ(service.writtenLengths.size(), 13u);
    EXPECT_EQ(service.writtenLengths.back(), 1696u);
    EXPECT_EQ(service.played, samples);
    EXPECT_EQ(buffersPlayed, 12);
    EXPECT_EQ(played, 1);
    EXPECT_FALSE(service.outOpen);
    EXPECT_EQ(ReadAll(temp / "PLAY.TMP"), samples);
}

TEST_F(Player, LoopsPlayTheSpoolAgain) {
    const TStream samples(1000, 77);
    player().PlayStream(&samples, nullptr, 2);
    PlayToTheEnd();
    EXPECT_EQ(service.played, TStream(3000, 77));
    EXPECT_EQ(service.writtenLengths, (std::vector<std::uint32_t>{1000, 1000, 1000}));
    EXPECT_EQ(played, 1);
}

TEST_F(Player, DataThatFitsOneBufferRaisesOnlyOnPlayed) {
    const TStream samples(10, 1);
    player().PlayStream(&samples, nullptr, 0);
    PlayToTheEnd();
    EXPECT_EQ(buffersPlayed, 0);
    EXPECT_EQ(played, 1);
}

TEST_F(Player, StereoStreamsInterleaveIntoTheSpool) {
    player().SetChannels(TChannels::Stereo);
    const TStream left(3, 1), right(3, 2);
    player().PlayStream(&left, &right, 0);
    PlayToTheEnd();
    EXPECT_EQ(service.played, (TStream{1, 2, 1, 2, 1, 2}));
}

TEST_F(Player, WavFileFormatDuringPlaybackAndRestoredAfter) {
    struct Case {
        const char* name;
        std::uint16_t channels;
        std::uint32_t rate;
        std::uint16_t bits;
        std::size_t fmtSize;
        TChannels wantChannels;
        std::uint16_t wantRate;
        TBPS wantBits;
    };
    const Case cases[] = {
        {"tape file", 1, 44100, 8, 16, TChannels::Mono, 44100, TBPS::_8},
        {"half rate", 1, 22050, 8, 16, TChannels::Mono, 22050, TBPS::_8},
        {"stereo 16-bit", 2, 44100, 16, 16, TChannels::Stereo, 44100, TBPS::_16},
        {"18-byte format chunk", 1, 11025, 8, 18, TChannels::Mono, 11025, TBPS::_8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = temp / "in.wav";
        WriteAll(path, WavFile(c.channels, c.rate, c.bits, Bytes(400, 9), c.fmtSize));
        service.played.clear();
        ASSERT_TRUE(player().PlayFile(path, 0));
        EXPECT_EQ(player().Channels(), c.wantChannels);
        EXPECT_EQ(player().SampleRate(), c.wantRate);
        EXPECT_EQ(audio->Recorder().SampleRate(), c.wantRate); // shared format
        EXPECT_EQ(player().BitsPerSample(), c.wantBits);
        EXPECT_EQ(service.outFormat.samplesPerSec, c.wantRate);
        PlayToTheEnd();
        EXPECT_EQ(service.played, Bytes(400, 9));
        EXPECT_EQ(player().Channels(), TChannels::Mono);
        EXPECT_EQ(player().SampleRate(), 44100);
        EXPECT_EQ(audio->Recorder().SampleRate(), 44100);
        EXPECT_EQ(player().BitsPerSample(), TBPS::_8);
        EXPECT_FALSE(player().FormatSaved);
    }
}

// Headers that lie are refused for good; true headers of formats the player
// does not play itself are refused as convertible (lorvenix-cli play converts
// them). Neither plays anything or changes the format.
TEST_F(Player, FilesThatCannotBePlayedRaiseAndPlayNothing) {
    Bytes tooLong = WavFile(1, 44100, 8, Bytes(100, 1));
    tooLong[40] = 101;
    Bytes noTag = WavFile(1, 44100, 8, Bytes(400, 1));
    noTag[36] = 'D';
    Bytes notWav = WavFile(1, 44100, 8, Bytes(100, 1));
    notWav[0] = 'X';
    Bytes brokenChunk = WavFile(1, 44100, 8, Bytes(100, 1));
    brokenChunk[16] = 100; // a format chunk that runs past the data tag
    Bytes shortFormat = WavFile(1, 44100, 8, Bytes(100, 1));
    shortFormat[16] = 14;
    Bytes floats = WavFile(1, 44100, 32, Bytes(100, 1));
    floats[20] = 3;
    const std::string broken = "its chunks are broken: no format chunk of 16 bytes or more at offset 12, or chunk "
                               "sizes that do not lead to the \"data\" tag at offset 36";
    const struct {
        const char* name;
        Bytes bytes;
        std::string reason;
        bool convertible;
    } cases[] = {
        {"data size beyond the file", tooLong, "its header gives 101 bytes of sample data, the file holds 100", false},
        {"no data tag", noTag, "no \"data\" tag with its size at offsets 36 to 288", true},
        {"not a WAV file", notWav, "not a WAV file", true},
        {"empty file", Bytes{}, "not a WAV file", true},
        {"broken chunk", brokenChunk, broken, false},
        {"format chunk too short", shortFormat, broken, false},
        {"0 channels", WavFile(0, 44100, 8, Bytes(100, 1)), "its header gives 0 channels", false},
        {"7 bits", WavFile(1, 44100, 7, Bytes(100, 1)),
         "its header gives 7 bits per sample, a width no PCM recording has", false},
        {"64 bits", WavFile(1, 44100, 64, Bytes(100, 1)),
         "its header gives 64 bits per sample, a width no PCM recording has", false},
        {"1 Hz", WavFile(1, 1, 8, Bytes(100, 1)), "its header gives 1 samples per second (8000 to 192000 are played)",
         false},
        {"1 MHz", WavFile(1, 1000000, 8, Bytes(100, 1)),
         "its header gives 1000000 samples per second (8000 to 192000 are played)", false},
        {"96 kHz", WavFile(1, 96000, 8, Bytes(100, 1)), "96000 samples per second (the player plays up to 65535)",
         true},
        {"upper half of the rate set", WavFile(1, 0x10000 + 8000, 8, Bytes(100, 1)),
         "73536 samples per second (the player plays up to 65535)", true},
        {"24 bits", WavFile(1, 44100, 24, Bytes(99, 1)), "24-bit samples (the player plays 8 and 16 bits)", true},
        {"float", floats, "format tag 3, not integer PCM", true},
        {"3 channels", WavFile(3, 44100, 8, Bytes(99, 1)), "3 channels (the player plays 1 or 2)", true},
        {"12 bits", WavFile(1, 44100, 12, Bytes(100, 1)),
         "its header gives 12 bits per sample, a width no PCM recording has", false},
        {"258 channels", WavFile(258, 44100, 8, Bytes(258, 1)), "258 channels (the player plays 1 or 2)", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = temp / "bad.wav";
        WriteAll(path, c.bytes);
        try {
            player().PlayFile(path, 0);
            ADD_FAILURE() << "no error";
        } catch (const NotPlayable& error) {
            EXPECT_EQ(std::string(error.what()), "I/O error: cannot play '" + path + "': " + c.reason);
            EXPECT_EQ(error.convertible, c.convertible);
        }
        EXPECT_FALSE(player().IsOpen);
        EXPECT_FALSE(player().FormatSaved);
        EXPECT_EQ(player().SampleRate(), 44100);
        EXPECT_EQ(player().Channels(), TChannels::Mono);
        EXPECT_TRUE(service.writtenLengths.empty());
    }
    EXPECT_THROW(player().PlayFile(temp / "missing.wav", 0), IoError);
    // The spool itself, which a playback would empty before it is copied.
    const Bytes spool = WavFile(1, 44100, 8, Bytes(100, 1));
    WriteAll(TPlayer::SpoolName, spool);
    try {
        player().PlayFile(TPlayer::SpoolName, 0);
        ADD_FAILURE() << "no error";
    } catch (const NotPlayable& error) {
        EXPECT_NE(std::string(error.what()).find("it is the player's spool file PLAY.TMP"), std::string::npos)
            << error.what();
    }
    EXPECT_EQ(ReadAll(TPlayer::SpoolName), spool);
    EXPECT_FALSE(player().IsOpen);
    EXPECT_FALSE(player().PlayFile("", 0));
    // A size of 0, as an unfinished recording leaves it: everything after the header plays.
    Bytes unfinished = WavFile(1, 44100, 8, Bytes(300, 5));
    unfinished[40] = 0;
    unfinished[41] = 0;
    WriteAll(temp / "unfinished.wav", unfinished);
    ASSERT_TRUE(player().PlayFile(temp / "unfinished.wav", 0));
    PlayToTheEnd();
    EXPECT_EQ(service.played, Bytes(300, 5));
}

TEST_F(Player, StopInEveryState) {
    player().Stop();
    EXPECT_EQ(audio->ErrorText, "Player already closed");
    EXPECT_EQ(played, 0);

    // Playing, with a file's format: Stop closes, raises OnPlayed and restores the format.
    WriteAll(temp / "slow.wav", WavFile(1, 22050, 8, Bytes(50000, 3)));
    ASSERT_TRUE(player().PlayFile(temp / "slow.wav", 0));
    service.CompleteOutput();
    player().Stop();
    EXPECT_EQ(played, 1);
    EXPECT_EQ(rateAtPlayed, 44100);
    EXPECT_FALSE(player().IsOpen);
    EXPECT_FALSE(service.outOpen);
    EXPECT_EQ(audio->ErrorText, "");
    EXPECT_FALSE(player().SpoolFile.isOpen());

    // Open with nothing queued: Stop closes at once.
    ASSERT_TRUE(player().Open());
    player().Stop();
    EXPECT_EQ(played, 2);
    EXPECT_FALSE(service.outOpen);

    // Draining, close already requested: Stop waits for that close.
    const TStream one(100, 1);
    player().PlayStream(&one, nullptr, 0);
    pump();
    service.CompleteOutput();
    player().Stop();
    EXPECT_EQ(played, 3);
    EXPECT_FALSE(service.outOpen);
}

TEST_F(Player, NothingToPlayClosesAtOnce) {
    player().PlayStream(nullptr, nullptr, 0);
    EXPECT_FALSE(player().IsOpen);
    EXPECT_EQ(played, 1);
    WriteAll(temp / "empty.wav", WavFile(1, 44100, 8, Bytes{}));
    ASSERT_TRUE(player().PlayFile(temp / "empty.wav", 0));
    EXPECT_FALSE(player().IsOpen);
    EXPECT_EQ(played, 2);
}

TEST_F(Player, AllBuffersDoneBeforeAnyRefillKeepsPlayingToTheEnd) {
    TStream samples(100000);
    std::iota(samples.begin(), samples.end(), std::uint8_t(0));
    player().PlayStream(&samples, nullptr, 0);
    for (int i = 0; i < 4; ++i) service.CompleteOutput(); // the window's thread was busy
    pump();
    EXPECT_TRUE(player().IsOpen);
    EXPECT_TRUE(errors.empty());
    PlayToTheEnd();
    EXPECT_EQ(service.played, samples);
    EXPECT_EQ(buffersPlayed, 12);
    EXPECT_EQ(played, 1);
}

// The device takes every block as soon as it is queued while the window's
// thread lags behind: each refill's block is played before the next refill
// runs, so a close request posted when the queue first ran dry is handled
// with refills still waiting. The playback goes on to the spool's end.
TEST_F(Player, CompletionsAheadOfEveryRefillPlayTheWholeSpool) {
    TStream samples(100000);
    std::iota(samples.begin(), samples.end(), std::uint8_t(0));
    player().PlayStream(&samples, nullptr, 0);
    for (int i = 0; i < 4; ++i) service.CompleteOutput();
    bool deviceAhead = true;
    audio->OnBufferPlayed = [&](TPlayer*) {
        ++buffersPlayed;
        if (deviceAhead && !service.outQueue.empty()) service.CompleteOutput();
    };
    pump();
    deviceAhead = false;
    PlayToTheEnd();
    EXPECT_TRUE(errors.empty());
    ASSERT_EQ(service.played.size(), samples.size());
    EXPECT_EQ(service.played, samples);
    EXPECT_EQ(played, 1);
}

TEST_F(Player, SecondStreamDuringTheDrainRefillsNoHeldHeader) {
    const TStream first(9000, 1), second(20000, 2);
    player().PlayStream(&first, nullptr, 0);
    service.CompleteOutput();
    pump(); // the spool is read to its end and released
    EXPECT_FALSE(player().SpoolFile.isOpen());
    player().PlayStream(&second, nullptr, 0); // would throw in the service if a queued header came again
    PlayToTheEnd();
    TStream both = first;
    both.insert(both.end(), second.begin(), second.end());
    EXPECT_EQ(service.played, both);
    EXPECT_EQ(played, 1);
}

TEST_F(Player, ErrorTexts) {
    service.results = {{"waveOutOpen", sound::ErrorBadDeviceId}};
    const TStream samples(100, 1);
    player().PlayStream(&samples, nullptr, 0);
    EXPECT_EQ(audio->ErrorText, "Could not open the output device for playing:  the device number is out of range");
    WriteAll(temp / "in.wav", WavFile(1, 22050, 8, Bytes(10, 1)));
    EXPECT_FALSE(player().PlayFile(temp / "in.wav", 0));
    EXPECT_EQ(player().SampleRate(), 44100); // nothing plays, the format is back

    service.results = {{"waveOutWrite", sound::ErrorBadDeviceId}};
    player().PlayStream(&samples, nullptr, 0);
    EXPECT_EQ(audio->ErrorText, " the device number is out of range");
    EXPECT_FALSE(player().IsOpen); // nothing queued: closed again

    service.results = {{"waveOutReset", sound::ErrorBadDeviceId}};
    player().PlayStream(&samples, nullptr, 0);
    player().Stop();
    EXPECT_EQ(audio->ErrorText, "Error in waveOutReset");
    service.results = {{"waveOutUnprepareHeader", sound::ErrorBadDeviceId}};
    service.CompleteOutput();
    pump();
    EXPECT_EQ(audio->ErrorText, "Error unpreparing header for playing:  the device number is out of range");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(player().IsOpen);
    service.results = {{"waveOutClose", sound::ErrorBadDeviceId}};
    player().Close();
    EXPECT_EQ(audio->ErrorText, "Error closing output device:  the device number is out of range");
    player().Stop(); // returns: the failed close is not waited for
    service.results.clear();
    player().Close();
    EXPECT_FALSE(player().IsOpen);
    player().Close();
    EXPECT_EQ(audio->ErrorText, "Player already closed");
}

} // namespace
