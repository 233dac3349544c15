// The robust decoder over a table of worn recordings: a tape written by the
// Write command, impaired (speed, wow, flutter, DC, hum, polarity, level,
// clipping, filtering, noise, other rates, noise before the leader, a short
// leader, no trailer; a dropout at many places), written as a 16-bit WAV file, and decoded into
// the same FIAD file byte for byte. Also: --exact keeps the exact decoder's
// output, the repair of a record from two damaged copies, and the timeline
// of a tape with its picture.
#include "DecoderFixture.h"
#include "EncodedTape.h"
#include "Impairments.h"
#include "RecordRepair.h"
#include "ShellRun.h"
#include "TimelineSvg.h"

#include <filesystem>
#include <functional>
#include <numbers>
#include <random>

namespace {

constexpr int CellSamples = 32;
constexpr int LeaderSamples = 768 * 8 * CellSamples;
constexpr int TrailerSamples = 8 * CellSamples;

// The bytes with the bits given (counted from bit 0 of byte 0) inverted.
template <class Copy>
Copy Flipped(Copy copy, std::initializer_list<int> bits) {
    for (const int bit : bits)
        copy[bit / 8] ^= std::uint8_t(1 << bit % 8);
    return copy;
}

struct Impairment {
    const char* name;
    std::function<Signal(const Signal&)> apply;
    int rate = 44100;           // rate of the file written
    const char* soxEffect = ""; // applied by sox to the 16-bit file at 44100 Hz
};

class RobustDecoderTest : public DecoderTest {
  protected:
    void SetUp() override {
        original = EncodeTape(temp, "Tape", Records);
        clean = TapeSignal(temp / "Tape.wav");
        std::filesystem::create_directory(temp / "out");
    }
    ReadOutcome readRobust(const std::string& path) {
        ReadOptions options;
        options.robust = true;
        return RunReadCommand(window, state(), levels, decoded, path, temp / "out/Tape", options);
    }
    std::string history() const {
        std::string all;
        for (const auto& line : window.history())
            all += line + "\n";
        return all;
    }

    static constexpr int Records = 5;
    Bytes original;
    Signal clean;
};

class ImpairedTapeTest : public RobustDecoderTest,
                         public ::testing::WithParamInterface<Impairment> {};

TEST_P(ImpairedTapeTest, DecodesToTheSameFiadFile) {
    const Impairment& c = GetParam();
    const Signal worn = c.apply(clean);
    std::string path = temp / "worn.wav";
    WriteWav(path, worn, 44100);
    if (c.rate != 44100 || *c.soxEffect) {
        Sox(path, "-b 16 -r " + std::to_string(c.rate), temp / "worn2.wav", c.soxEffect);
        path = temp / "worn2.wav";
    }
    const ReadOutcome outcome = readRobust(path);
    EXPECT_EQ(outcome.tapeFilesFound, 1) << history();
    EXPECT_EQ(outcome.tapeFilesWithError, 0) << history();
    ASSERT_TRUE(std::filesystem::exists(temp / "out/Tape1")) << history();
    EXPECT_EQ(ReadAll(temp / "out/Tape1"), original) << history();
}

const Signal& Same(const Signal& s) {
    return s;
}

INSTANTIATE_TEST_SUITE_P(
    RobustDecoder, ImpairedTapeTest,
    ::testing::Values(
        Impairment{"clean", Same},
        Impairment{"ten_percent_fast",
                   [](const Signal& s) { return Warp(s, [](double n) { return n * 1.1; }); }},
        Impairment{"ten_percent_slow",
                   [](const Signal& s) { return Warp(s, [](double n) { return n / 1.1; }); }},
        Impairment{"wow", [](const Signal& s) { return Wobble(s, 0.03, 0.5); }},
        Impairment{"flutter", [](const Signal& s) { return Wobble(s, 0.01, 15); }},
        Impairment{"dc_offset",
                   [](const Signal& s) {
                       return Map(s, [](float x, std::size_t) { return 0.5f * x + 0.4f; });
                   }},
        Impairment{"hum",
                   [](const Signal& s) {
                       return Map(s, [](float x, std::size_t i) { return 0.6f * x + Hum(i); });
                   }},
        Impairment{"inverted",
                   [](const Signal& s) { return Map(s, [](float x, std::size_t) { return -x; }); }},
        Impairment{
            "low_level",
            [](const Signal& s) { return Map(s, [](float x, std::size_t) { return 0.05f * x; }); }},
        Impairment{
            "level_2_percent",
            [](const Signal& s) { return Map(s, [](float x, std::size_t) { return 0.02f * x; }); }},
        Impairment{"clipped",
                   [](const Signal& s) {
                       return Map(s, [](float x, std::size_t) {
                           return std::fmax(-0.3f, std::fmin(0.3f, 3 * x));
                       });
                   }},
        Impairment{"square_wave",
                   [](const Signal& s) {
                       return Map(s, [](float x, std::size_t) { return x >= 0 ? 0.7f : -0.7f; });
                   }},
        Impairment{"low_pass_3k", Same, 44100, "lowpass 3000"},
        Impairment{"high_pass_300", Same, 44100, "highpass 300"},
        Impairment{"noise_10db", [](const Signal& s) { return WithNoise(s, 10); }},
        Impairment{"rate_22050", Same, 22050}, Impairment{"rate_48000", Same, 48000},
        Impairment{"rate_96000", Same, 96000},
        Impairment{"noise_before_leader",
                   [](const Signal& s) {
                       Signal out = Map(Noise(3 * 44100, 0.15f, 3),
                                        [](float x, std::size_t i) { return x + Hum(i); });
                       out.insert(out.end(), s.begin(), s.end());
                       return out;
                   }},
        Impairment{"short_leader",
                   [](const Signal& s) {
                       return Signal(s.begin() + (LeaderSamples - 110 * 8 * CellSamples), s.end());
                   }},
        Impairment{"no_trailer",
                   [](const Signal& s) { return Signal(s.begin(), s.end() - TrailerSamples); }}),
    [](const auto& info) { return std::string(info.param.name); });

// Two tape files in one recording, the second one slower: each gets its own
// cell and speed in the log.
TEST_F(RobustDecoderTest, LogsTheDecoderAndEachTapeFilesCellAndSpeed) {
    Signal both = clean;
    const Signal slow = Warp(clean, [](double n) { return n * 0.95; });
    both.insert(both.end(), slow.begin(), slow.end());
    WriteWav(temp / "two.wav", both, 44100);
    const ReadOutcome outcome = readRobust(temp / "two.wav");
    EXPECT_EQ(outcome.tapeFilesFound, 2);
    EXPECT_EQ(outcome.tapeFilesWithError, 0);
    ASSERT_GE(window.history().size(), 3u);
    EXPECT_EQ(window.history()[0],
              "Sound file: WAV (Microsoft) (Signed 16 bit PCM), 1 channel, 44100 Hz; "
              "reading its channel, as 8-bit samples");
    EXPECT_EQ(window.history()[1], "Robust decoding");
    EXPECT_EQ(window.history()[2], "Reading File 1");
    const std::string log = history();
    EXPECT_NE(log.find("Reading File 1\n- Bit cell: 32.0 samples, speed 100.0 %\n"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("Reading File 2\n- Bit cell: 33.7 samples, speed 95.0 %\n"),
              std::string::npos)
        << log;
    EXPECT_EQ(ReadAll(temp / "out/Tape2").size(), original.size());
}

// --exact on a worn tape in the tape layout: the exact decoder's log, file
// list and files, as the window's Read gives them.
TEST_F(RobustDecoderTest, ExactOptionGivesWhatTheExactDecoderGives) {
    const Signal worn = Map(Warp(clean, [](double n) { return n * 1.06; }),
                            [](float x, std::size_t i) { return 0.8f * x + 0.1f * Hum(i); });
    WriteWav(temp / "worn.wav", worn, 44100, 8);
    const ReadOutcome exact =
        RunReadCommand(window, state(), levels, decoded, temp / "worn.wav", temp / "out/Ex");
    std::string expected = history();
    for (const auto& m : window.messages())
        expected += m + "\n";
    for (int row = 1; row <= decoded.DecodedCount; ++row)
        expected += window.fileListCell(0, row) + "\t" + window.fileListCell(1, row) + "\t" +
                    window.fileListCell(2, row) + "\t" + window.fileListCell(3, row) + "\n";
    const Bytes exactFile =
        std::filesystem::exists(temp / "out/Ex1") ? ReadAll(temp / "out/Ex1") : Bytes{};
    std::filesystem::remove(temp / "out/Ex1");

    const ShellRun r = RunCli(temp, "read --exact --fiad '" + (temp / "out/Ex") + "' '" +
                                        (temp / "worn.wav") + "'");
    // Behind the file list, one line per file says whether it holds a program.
    EXPECT_EQ(r.out.substr(0, expected.size()), expected);
    for (int row = 1; row <= decoded.DecodedCount; ++row)
        EXPECT_NE(r.out.find("\n" + decoded.DecodedFiles[row] + ": ", expected.size() - 1),
                  std::string::npos)
            << r.out;
    EXPECT_EQ(r.status, exact.tapeFilesFound > 0 && exact.tapeFilesWithError == 0 ? 0 : 1);
    EXPECT_EQ(std::filesystem::exists(temp / "out/Ex1") ? ReadAll(temp / "out/Ex1") : Bytes{},
              exactFile);
}

// A record whose copies are both damaged, each in other bits: repaired, and
// the file's row says it was guessed; one damaged beyond the bound is lost, never good,
// and the records after it are still read.
TEST_F(RobustDecoderTest, RecordRepairedFromTwoDamagedCopiesOrLost) {
    const std::vector<RecordBytes> records = PatternRecords(3);
    const auto damaged = [&](int record, std::initializer_list<int> bits) {
        return Flipped(records[record], bits);
    };
    TapeImage tape;
    tape.leader().count(3, 3);
    tape.record(records[0]);
    tape.copy(damaged(1, {43}), Checksum(records[1])).copy(damaged(1, {300}), Checksum(records[1]));
    tape.record(records[2]).byte(0);
    tape.writeWav(temp / "repair.wav");
    // A repair is a guess: the file is written, and not said to be good.
    EXPECT_EQ(readRobust(temp / "repair.wav").tapeFilesWithError, 1);
    Bytes expected;
    for (const auto& r : records)
        expected.insert(expected.end(), r.begin(), r.end());
    expected.resize(256);
    EXPECT_EQ(FiadData(temp / "out/Tape1"), expected);
    EXPECT_NE(history().find("- Record 1 guessed from both copies (1 bit guessed)\n"), std::string::npos)
        << history();
    EXPECT_EQ(window.fileListCell(3, 1), "Guessed: record 1 rebuilt from damaged copies");

    TapeImage lost;
    lost.leader().count(3, 3);
    lost.record(records[0]);
    lost.copy(damaged(1, {1, 9, 17, 25, 33, 41, 49}), Checksum(records[1]))
        .copy(damaged(1, {100, 108, 116, 124, 132, 140, 148}), Checksum(records[1]));
    lost.record(records[2]).byte(0);
    lost.writeWav(temp / "lost.wav");
    EXPECT_EQ(readRobust(temp / "lost.wav").tapeFilesWithError, 1);
    EXPECT_NE(history().find("- Checksum error at RECORD 1\n- Error in file.\n"), std::string::npos)
        << history();
    // The lost record stands as zeros in its place; the record after it is kept.
    Bytes kept(records[0].begin(), records[0].end());
    kept.resize(128);
    kept.insert(kept.end(), records[2].begin(), records[2].end());
    kept.resize(256);
    EXPECT_EQ(FiadData(temp / "out/Tape1"), kept);
    EXPECT_EQ(window.fileListCell(3, 1), "Checksum error at RECORD 1");
}

RecordCopy CopyOf(const RecordBytes& data, std::uint8_t checksum) {
    RecordCopy copy{};
    std::copy(data.begin(), data.end(), copy.begin());
    copy[64] = checksum;
    return copy;
}

TEST(RecordRepair, FewestChangesFirstAndOnlyWhenOneCombinationMatches) {
    const RecordBytes good = PatternRecord(4);
    const RecordCopy right = CopyOf(good, Checksum(good));
    const auto flip = [](const RecordCopy& copy, std::initializer_list<int> bits) {
        return Flipped(copy, bits);
    };
    // One bit wrong in each copy, a data bit and a checksum bit.
    for (const auto& [a, b] : {std::pair{flip(right, {5}), flip(right, {200})},
                               std::pair{flip(right, {64 * 8 + 2}), flip(right, {17})},
                               std::pair{flip(right, {3, 60}), flip(right, {400, 401})}}) {
        const auto repaired = RepairRecord(a, b);
        ASSERT_TRUE(repaired);
        EXPECT_EQ(repaired->record, right);
    }
    EXPECT_EQ(RepairRecord(flip(right, {3, 60}), flip(right, {400, 401}))->changedBits, 2);
    // Identical copies, too many differing bits, and two equally near matches: no repair.
    EXPECT_FALSE(RepairRecord(flip(right, {9}), flip(right, {9})));
    EXPECT_FALSE(RepairRecord(flip(right, {0, 8, 16, 24, 32, 40, 48}),
                              flip(right, {100, 108, 116, 124, 132, 140})));
    // Byte 0 (119) one too low in the first copy, byte 1 (124) one too high in
    // the second: taking either bit from the other copy matches.
    ASSERT_EQ(right[0], 119);
    ASSERT_EQ(right[1], 124);
    EXPECT_FALSE(RepairRecord(flip(right, {0}), flip(right, {8})));
}

// A dropout of 20 dB for 50 ms anywhere along the tape, leader included,
// loses nothing: the copy it spoils has its twin.
TEST_F(RobustDecoderTest, DropoutAnywhereLosesNothing) {
    constexpr int Places = 30;
    for (int k = 1; k < Places; ++k) {
        const std::size_t from = clean.size() * k / Places, to = from + 44100 / 20;
        SCOPED_TRACE("dropout from sample " + std::to_string(from));
        WriteWav(
            temp / "worn.wav",
            Map(clean, [=](float x, std::size_t i) { return i >= from && i < to ? 0.1f * x : x; }),
            44100);
        window.clearHistory();
        const ReadOutcome outcome = readRobust(temp / "worn.wav");
        EXPECT_EQ(outcome.tapeFilesWithError, 0) << history();
        ASSERT_TRUE(std::filesystem::exists(temp / "out/Tape1")) << history();
        EXPECT_EQ(ReadAll(temp / "out/Tape1"), original) << history();
        std::filesystem::remove(temp / "out/Tape1");
    }
}

// Every record's state and the speed along the tape in the timeline, and in
// its picture: a worn first tape file, and a clean second one running 8 % fast.
TEST_F(RobustDecoderTest, TimelineHasEveryRecordsStateAndTheSpeedAlongTheTape) {
    const std::vector<RecordBytes> records = PatternRecords(4);
    const auto damaged = [&](int record, std::initializer_list<int> bits) {
        return Flipped(records[record], bits);
    };
    TapeImage worn;
    worn.leader().count(4, 4).record(records[0]);
    worn.copy(damaged(1, {7}), Checksum(records[1])).copy(records[1], Checksum(records[1]));
    worn.copy(damaged(2, {20}), Checksum(records[2])).copy(damaged(2, {400}), Checksum(records[2]));
    worn.copy(damaged(3, {1, 9, 17, 25, 33, 41, 49}), Checksum(records[3]))
        .copy(damaged(3, {100, 108, 116, 124, 132, 140, 148}), Checksum(records[3]));
    worn.byte(0);
    Signal tape;
    for (const std::uint8_t v : worn.samples())
        tape.push_back((float(v) - 128) / 128);
    const Signal fast = Warp(clean, [](double n) { return n * 1.08; });
    tape.insert(tape.end(), fast.begin(), fast.end());
    WriteWav(temp / "two.wav", tape, 44100);

    TapeTimeline timeline;
    ReadOptions options;
    options.robust = true;
    options.timeline = &timeline;
    RunReadCommand(window, state(), levels, decoded, temp / "two.wav", temp / "out/Tape", options);
    ASSERT_EQ(timeline.files.size(), 2u) << history();
    const auto& first = timeline.files[0];
    EXPECT_EQ(first.name, "Tape1");
    EXPECT_FALSE(first.ok);
    std::vector<RecordState> states;
    for (const auto& r : first.records)
        states.push_back(r.state);
    EXPECT_EQ(states, (std::vector<RecordState>{RecordState::Good, RecordState::Recovered,
                                                RecordState::Repaired, RecordState::Lost}));
    const auto& second = timeline.files[1];
    EXPECT_EQ(second.name, "Tape2");
    EXPECT_TRUE(second.ok);
    EXPECT_NEAR(second.leaderSpeed, 108, 0.2);
    ASSERT_EQ(second.records.size(), std::size_t(Records));
    for (const auto& r : second.records) {
        EXPECT_EQ(r.state, RecordState::Good);
        EXPECT_NEAR(r.speed, 108, 0.3);
    }
    EXPECT_LT(first.end, second.start);
    EXPECT_LE(second.end, timeline.samples);
    EXPECT_GT(second.records[0].start, second.start);

    const std::string svg = TimelineSvg(timeline, "two.wav & more");
    EXPECT_EQ(svg.rfind("<svg xmlns=\"http://www.w3.org/2000/svg\"", 0), 0u);
    EXPECT_EQ(svg.substr(svg.size() - 7), "</svg>\n");
    EXPECT_NE(svg.find(">two.wav &amp; more</text>"), std::string::npos);
    for (const char* tip :
         {"<title>Tape1: error in file, speed 100.0 %</title>",
          "<title>Tape1 record 1: recovered from one copy, speed 100.0 %</title>",
          "<title>Tape1 record 2: repaired, speed 100.0 %</title>", "<title>Tape1 record 3: lost",
          "<title>Tape2: read without error, speed 108.0 %</title>"})
        EXPECT_NE(svg.find(tip), std::string::npos) << tip;
    EXPECT_NE(svg.find("<polyline"), std::string::npos);
}

} // namespace
