// The recorder over the scripted service: the trigger, the split of a stereo
// buffer, the WAV file and its sizes, RecordToFile with streams, the error
// texts of every failing operation, and the failures found while recording.
#include "AudioFixture.h"

#include "ByteFiles.h"
#include "IoError.h"
#include "SmallDisk.h"

#include <numeric>

namespace {

class Recorder : public AudioFixture {
protected:
    struct Report {
        std::vector<std::uint8_t> left;
        std::vector<std::uint8_t> right;
        bool hasRight = false;
    };
    void SetUp() override {
        AudioFixture::SetUp();
        Create();
        audio->OnRecord = [this](TRecorder*, std::uint8_t* LP, std::uint8_t* RP, std::uint16_t n) {
            reports.push_back({{LP, LP + n}, RP ? std::vector<std::uint8_t>(RP, RP + n) : std::vector<std::uint8_t>{},
                               RP != nullptr});
        };
        audio->OnError = [this](const std::string& text) { errors.push_back(text); };
    }
    TRecorder& rec() { return audio->Recorder(); }
    std::string wav = temp / "rec.wav";
    std::vector<Report> reports;
    std::vector<std::string> errors;
};

std::uint32_t Little32(const Bytes& b, std::size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | std::uint32_t(b[at + 3]) << 24;
}

TEST_F(Recorder, TriggerDiscardsBuffersUntilOneReachesTheLevel) {
    rec().SetTrigLevel(128);
    rec().RecordToFile(wav, nullptr, nullptr);
    ASSERT_TRUE(rec().Start());
    EXPECT_EQ(service.inQueue.size(), 4u);
    service.FillInput(std::vector<std::uint8_t>(8192, 127));
    pump();
    EXPECT_TRUE(reports.empty());
    EXPECT_FALSE(rec().Triggered());
    std::vector<std::uint8_t> passing(8192, 10);
    passing[5000] = 128;
    service.FillInput(passing);
    service.FillInput(std::vector<std::uint8_t>(8192, 0)); // no scan once triggered
    pump();
    EXPECT_TRUE(rec().Triggered());
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0].left, passing);
    EXPECT_FALSE(reports[0].hasRight);
    EXPECT_EQ(service.inQueue.size(), 4u); // every buffer came back to the service
    EXPECT_TRUE(rec().Stop());
    const Bytes file = ReadAll(wav);
    ASSERT_EQ(file.size(), 44u + 2 * 8192);
    EXPECT_TRUE(std::equal(passing.begin(), passing.end(), file.begin() + 44));
}

TEST_F(Recorder, TriggerLevelsAsSigned16BitNumbers) {
    struct Case {
        const char* name;
        TBPS bits;
        std::uint16_t level;
        std::vector<std::uint8_t> bytes;
        bool passes;
    };
    const Case cases[] = {
        {"level 0 passes any 8-bit buffer", TBPS::_8, 0, {0, 0}, true},
        {"8-bit below the level", TBPS::_8, 200, {199, 10}, false},
        {"16-bit level 32768 is negative", TBPS::_16, 32768, {0x00, 0x80}, true},
        {"16-bit -1 is below 0", TBPS::_16, 0, {0xFF, 0xFF, 0xFF, 0xFF}, false},
        {"16-bit 256 reaches 256", TBPS::_16, 256, {0x00, 0x01}, true},
        {"an empty buffer never passes", TBPS::_8, 0, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rec().SetBitsPerSample(c.bits);
        rec().SetTrigLevel(c.level);
        rec().SetTriggered(false);
        EXPECT_EQ(rec().CheckTrigger(c.bytes.data(), std::uint16_t(c.bytes.size())), c.passes);
    }
}

TEST_F(Recorder, StereoBufferSplitForTheEventWhileTheFileKeepsItInterleaved) {
    rec().SetChannels(TChannels::Stereo);
    rec().SetSplitChannels(true);
    rec().RecordToFile(wav, nullptr, nullptr);
    ASSERT_TRUE(rec().Start());
    ASSERT_EQ(rec().BufferBytes, 16384);
    std::vector<std::uint8_t> interleaved(8192);
    for (std::size_t i = 0; i < interleaved.size(); ++i) interleaved[i] = std::uint8_t(i % 2 ? 200 + i % 7 : i % 100);
    service.FillInput(interleaved);
    ASSERT_EQ(reports.size(), 1u);
    ASSERT_EQ(reports[0].left.size(), 4096u);
    ASSERT_TRUE(reports[0].hasRight);
    for (std::size_t i = 0; i < 4096; ++i) {
        ASSERT_EQ(reports[0].left[i], interleaved[2 * i]);
        ASSERT_EQ(reports[0].right[i], interleaved[2 * i + 1]);
    }
    EXPECT_TRUE(rec().Stop());
    const Bytes file = ReadAll(wav);
    ASSERT_EQ(file.size(), 44u + 8192);
    EXPECT_TRUE(std::equal(interleaved.begin(), interleaved.end(), file.begin() + 44));
    EXPECT_EQ(file[22], 2);
}

TEST_F(Recorder, SixteenBitSplitMovesWholeSamples) {
    rec().SetChannels(TChannels::Stereo);
    rec().SetBitsPerSample(TBPS::_16);
    std::vector<std::uint8_t> lp = {1, 2, 3, 4, 5, 6, 7, 8, 9, 9};
    std::vector<std::uint8_t> rp(5, 0);
    std::uint16_t n = 10;
    rec().SplitStereo(lp.data(), rp.data(), n);
    EXPECT_EQ(n, 5);
    EXPECT_EQ(std::vector<std::uint8_t>(lp.begin(), lp.begin() + 4), (std::vector<std::uint8_t>{1, 2, 5, 6}));
    EXPECT_EQ(std::vector<std::uint8_t>(rp.begin(), rp.begin() + 4), (std::vector<std::uint8_t>{3, 4, 7, 8}));
}

TEST_F(Recorder, FinishedSizesOfTheWavFile) {
    rec().RecordToFile(wav, nullptr, nullptr);
    EXPECT_TRUE(rec().RecordingToFile());
    ASSERT_TRUE(rec().Start());
    EXPECT_TRUE(rec().Stop());
    Bytes file = ReadAll(wav);
    ASSERT_EQ(file.size(), 44u);
    EXPECT_EQ(Little32(file, 4), 36u);
    EXPECT_EQ(Little32(file, 40), 0u);
    const Bytes header = {'R', 'I', 'F', 'F', 36, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 16, 0, 0, 0,
                          1, 0, 1, 0, 0x44, 0xAC, 0, 0, 0x44, 0xAC, 0, 0, 1, 0, 8, 0, 'd', 'a', 't', 'a', 0, 0, 0, 0};
    EXPECT_EQ(file, header);

    rec().RecordToFile(wav, nullptr, nullptr);
    ASSERT_TRUE(rec().Start());
    service.FillInput(std::vector<std::uint8_t>(8192, 128));
    service.FillInput(std::vector<std::uint8_t>(3000, 128));
    EXPECT_TRUE(rec().Stop());
    file = ReadAll(wav);
    ASSERT_EQ(file.size(), 44u + 11192);
    EXPECT_EQ(Little32(file, 4), file.size() - 8);
    EXPECT_EQ(Little32(file, 40), file.size() - 44);
    EXPECT_FALSE(rec().RecordingToFile());
}

TEST_F(Recorder, RecordToFileInterleavesTwoSixteenBitStreams) {
    rec().SetChannels(TChannels::Stereo);
    rec().SetBitsPerSample(TBPS::_16);
    TStream left(1002), right(1002);
    std::iota(left.begin(), left.end(), std::uint8_t(0));
    std::iota(right.begin(), right.end(), std::uint8_t(100));
    rec().RecordToFile(wav, &left, &right);
    EXPECT_FALSE(rec().RecordingToFile());
    const Bytes file = ReadAll(wav);
    ASSERT_EQ(file.size(), 44u + 2004);
    EXPECT_EQ(Little32(file, 40), 2004u);
    EXPECT_EQ(Little32(file, 4), 2004u + 36);
    for (std::size_t frame = 0; frame < 501; ++frame) {
        ASSERT_EQ(file[44 + 4 * frame], left[2 * frame]);
        ASSERT_EQ(file[45 + 4 * frame], left[2 * frame + 1]);
        ASSERT_EQ(file[46 + 4 * frame], right[2 * frame]);
        ASSERT_EQ(file[47 + 4 * frame], right[2 * frame + 1]);
    }
    // Streams of different sizes: the left one alone.
    TStream shorter(10, 7);
    rec().RecordToFile(wav, &left, &shorter);
    EXPECT_EQ(ReadAll(wav).size(), 44u + 1002);
}

TEST_F(Recorder, EmptyNameRecordsToNoFileAndASecondFileFinishesTheFirst) {
    rec().RecordToFile("", nullptr, nullptr);
    EXPECT_FALSE(rec().RecordingToFile());
    rec().RecordToFile(wav, nullptr, nullptr);
    ASSERT_TRUE(rec().Start());
    service.FillInput(std::vector<std::uint8_t>(100, 140));
    const std::string second = temp / "second.wav";
    rec().RecordToFile(second, nullptr, nullptr);
    service.FillInput(std::vector<std::uint8_t>(50, 140));
    EXPECT_TRUE(rec().Stop());
    const Bytes first = ReadAll(wav);
    ASSERT_EQ(first.size(), 144u);
    EXPECT_EQ(Little32(first, 40), 100u);
    EXPECT_EQ(Little32(ReadAll(second), 40), 50u);
    EXPECT_THROW(rec().RecordToFile(temp / "no/such/folder.wav", nullptr, nullptr), IoError);
    EXPECT_FALSE(rec().RecordingToFile());
}

TEST_F(Recorder, StopAndCloseOnAClosedRecorder) {
    EXPECT_TRUE(rec().Stop());
    EXPECT_EQ(audio->ErrorText, "Recorder already closed");
    audio->ErrorText.clear();
    EXPECT_TRUE(rec().Close());
    EXPECT_EQ(audio->ErrorText, "Recorder already closed");
}

TEST_F(Recorder, StartWhileRecordingQueuesNothingMore) {
    ASSERT_TRUE(rec().Open());
    EXPECT_EQ(service.inQueue.size(), 1u);
    ASSERT_TRUE(rec().Start());
    EXPECT_EQ(service.inQueue.size(), 4u);
    EXPECT_TRUE(rec().Start());
    EXPECT_EQ(service.inQueue.size(), 4u);
    EXPECT_TRUE(rec().Stop());
    EXPECT_FALSE(service.inOpen);
}

TEST_F(Recorder, ErrorTextsOfFailingOperations) {
    struct Case {
        const char* operation;
        bool (*run)(TRecorder&);
        bool result;
        const char* text;
        bool leftOpen;
    };
    const auto start = [](TRecorder& r) { return r.Start(); };
    const auto stop = [](TRecorder& r) {
        r.Start();
        return r.Stop();
    };
    const Case cases[] = {
        {"waveInOpen", start, false, "Could not open the input device for recording:  the device number is out of range",
         false},
        {"waveInStart", start, false, "Error starting wave record:  the device number is out of range", false},
        {"waveInAddBuffer", start, false, "Error adding next input buffer", false},
        {"waveInReset", stop, false, "Error in waveInReset", true},
        {"waveInUnprepareHeader", stop, false, "Error in waveInUnprepareHeader the device number is out of range",
         true},
        {"waveInClose", stop, false, "Error closing input device", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.operation);
        service.results = {{c.operation, sound::ErrorBadDeviceId}};
        EXPECT_EQ(c.run(rec()), c.result);
        EXPECT_EQ(audio->ErrorText, c.text);
        EXPECT_EQ(rec().IsOpen, c.leftOpen);
        service.results.clear();
        rec().Stop();
        EXPECT_FALSE(rec().IsOpen);
    }
    service.failPrepareAt = 2;
    EXPECT_FALSE(rec().Start());
    // No driver text for the code: the prefix alone.
    EXPECT_EQ(audio->ErrorText, "Error preparing header for recording: ");
    EXPECT_FALSE(rec().IsOpen);
    EXPECT_FALSE(service.inOpen);
}

TEST_F(Recorder, LostDeviceIsReleasedSoTheRecorderOpensAgain) {
    rec().RecordToFile(wav, nullptr, nullptr);
    ASSERT_TRUE(rec().Start());
    service.FillInput(std::vector<std::uint8_t>(1000, 128));
    service.results = {{"waveInReset", sound::ErrorDeviceLost}, {"waveInClose", sound::ErrorDeviceLost}};
    EXPECT_FALSE(rec().Stop());
    EXPECT_EQ(audio->ErrorText, "Error in waveInReset");
    EXPECT_FALSE(rec().IsOpen);
    EXPECT_EQ(Little32(ReadAll(wav), 40), 1000u);
    service.results.clear();
    EXPECT_TRUE(rec().Start());
}

TEST_F(Recorder, FailuresWhileRecordingReachOnErrorAndFinishTheFile) {
    rec().RecordToFile(wav, nullptr, nullptr);
    ASSERT_TRUE(rec().Start());
    service.FillInput(std::vector<std::uint8_t>(500, 128), sound::HeaderOverrun);
    pump();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "Input lost: the recording has a gap (the computer was too busy)");
    EXPECT_TRUE(rec().IsOpen);

    // The requeue fails: the recorder stops and the file holds what came.
    service.FillInput(std::vector<std::uint8_t>(700, 128));
    service.results = {{"waveInAddBuffer", sound::ErrorBadDeviceId}};
    pump();
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[1], "Recording stopped: Error adding input buffer the device number is out of range");
    EXPECT_EQ(audio->ErrorText, errors[1]);
    EXPECT_FALSE(rec().IsOpen);
    EXPECT_FALSE(rec().RecordingToFile());
    EXPECT_EQ(Little32(ReadAll(wav), 40), 1200u);
    service.results.clear();

    // The device stops delivering: an empty buffer while recording.
    rec().RecordToFile(wav, nullptr, nullptr);
    ASSERT_TRUE(rec().Start());
    service.FillInput(std::vector<std::uint8_t>(300, 128));
    service.FillInput({});
    pump();
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_EQ(errors[2], TRecorder::DeviceStoppedText);
    EXPECT_FALSE(rec().IsOpen);
    EXPECT_EQ(Little32(ReadAll(wav), 40), 300u);
}

TEST_F(Recorder, FullDiskStopsTheRecordingAndSaysSo) {
    SmallDisk disk(64 * 1024);
    if (!disk.mounted()) GTEST_SKIP() << disk.why();
    const std::string full = disk / "full.wav";
    rec().RecordToFile(full, nullptr, nullptr);
    ASSERT_TRUE(rec().Start());
    for (int i = 0; i < 12 && rec().IsOpen; ++i) {
        service.FillInput(std::vector<std::uint8_t>(8192, 128));
        pump();
    }
    EXPECT_FALSE(rec().IsOpen);
    EXPECT_FALSE(rec().RecordingToFile());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].rfind("Recording stopped: I/O error: cannot write '" + full + "'", 0), 0u) << errors[0];
    // The cause once, though finishing the file fails for it as well.
    const std::string cause = "No space left on device";
    EXPECT_NE(errors[0].find(cause), std::string::npos) << errors[0];
    EXPECT_EQ(errors[0].find(cause), errors[0].rfind(cause)) << errors[0];
    EXPECT_EQ(audio->ErrorText, errors[0]);
}

TEST_F(Recorder, RequeueRequestsOfAnEarlierOpeningAreDropped) {
    ASSERT_TRUE(rec().Start());
    service.FillInput(std::vector<std::uint8_t>(10, 128));
    service.FillInput(std::vector<std::uint8_t>(10, 128));
    EXPECT_TRUE(rec().Stop());
    ASSERT_TRUE(rec().Start());
    pump(); // the two old requests: neither queues a header the service holds
    EXPECT_EQ(service.inQueue.size(), 4u);
    EXPECT_TRUE(rec().Stop());
}

} // namespace
