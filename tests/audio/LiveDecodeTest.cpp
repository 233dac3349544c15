// lorvenix-cli record --decode on the real sound server: a tape of three TI
// files played into the test sink while it is recorded from the sink's
// monitor gives the three files while the recording runs (the first one
// before the tape has ended), a line for each, and a WAV file that reads back
// to the very same files; --files N ends the recording after N tape files
// (with the robust decoder: what the exact one finds depends on where in the
// tape the recording began);
// SIGTERM finishes the WAV file and keeps the files written so far; --json
// gives the live reading's files as a document on stdout, or, for a tape with
// a record lost, those of the reading again from the WAV file; a file of an
// output's name that appears during the recording is never replaced. The
// delay from a tape file's end in the sound to its file on disk is printed.
#include "ByteFiles.h"
#include "ShellRun.h"
#include "TapeImage.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

class LiveDecodeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const std::string bas[] = {"10 FOR I=1 TO 9\n20 PRINT I\n30 NEXT I\n", "10 PRINT \"TWO\"\n20 END\n"};
        originals_ = {LORVENIX_SAMPLE_HELLO, temp / "COUNT", temp / "TWO"};
        std::string parts;
        for (int i = 0; i < 3; ++i) {
            if (i > 0) {
                WriteAll(temp / "p.bas", Bytes(bas[i - 1].begin(), bas[i - 1].end()));
                ASSERT_EQ(RunCli(temp, "basic '" + (temp / "p.bas") + "' '" + originals_[i] + "'").status, 0);
            }
            const std::string part = temp / ("part" + std::to_string(i) + ".wav");
            ASSERT_EQ(RunCli(temp, "write '" + originals_[i] + "' '" + part + "'").status, 0);
            partSeconds_.push_back(std::stod(Shell(temp, "soxi -D '" + part + "'").out));
            parts += " '" + part + "'";
        }
        const ShellRun sox = Shell(temp, "sox -R" + parts + " '" + tape() + "'");
        ASSERT_EQ(sox.status, 0) << sox.err;
    }

    // Starts record --decode with the options in the background; gives its
    // process id once it records (its clock is on stderr), however long a
    // busy machine takes to start it, so that the tape is played into a
    // running recording; with keepStatus that of a shell that puts its exit
    // status in record.rc.
    std::string startRecording(const std::string& options, bool keepStatus = false) {
        const std::string record = "PULSE_SOURCE=testsink.monitor '" + CliPath() + "' record '" + recorded() +
                                   "' --decode --fiad '" + (temp / "LIVE") + "' " + options + " 2>'" +
                                   (temp / "record.err") + "' >'" + (temp / "record.out") + "' </dev/null";
        const ShellRun r = Shell(temp, keepStatus ? "(" + record + "; echo $? >'" + (temp / "record.rc") + "') & echo $!"
                                                  : record + " & echo $!");
        const std::string pid = r.out.substr(0, r.out.find('\n'));
        const auto deadline = Clock::now() + std::chrono::seconds(30);
        while (err().empty() && Running(pid) && Clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return pid;
    }
    // Starts play of the tape in the background; gives its process id.
    std::string startPlaying() {
        return Shell(temp, "PULSE_SINK=testsink '" + CliPath() + "' play '" + tape() + "' >/dev/null 2>&1 & echo $!").out;
    }
    static bool Running(const std::string& pid) {
        const std::string stat = "/proc/" + pid.substr(0, pid.find('\n')) + "/stat";
        if (!std::filesystem::exists(stat)) return false;
        const Bytes b = ReadAll(stat);
        const std::string s(b.begin(), b.end());
        return s.substr(s.rfind(')') + 2, 1) != "Z";
    }
    // Waits until the process has ended; its exit status from the shell that reaps it is not ours to get.
    static void WaitFor(const std::string& pid) {
        while (Running(pid)) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // The same for at most seconds; then it is ended with SIGKILL and false returned.
    bool WaitFor(const std::string& pid, double seconds) {
        const auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
        while (Running(pid) && Clock::now() < deadline) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (!Running(pid)) return true;
        Shell(temp, "kill -KILL " + pid);
        WaitFor(pid);
        return false;
    }
    std::string err() const {
        if (!std::filesystem::exists(temp / "record.err")) return {};
        const Bytes b = ReadAll(temp / "record.err");
        return {b.begin(), b.end()};
    }
    double tapeSeconds() const { return partSeconds_[0] + partSeconds_[1] + partSeconds_[2]; }
    std::string out() const {
        const Bytes b = ReadAll(temp / "record.out");
        return {b.begin(), b.end()};
    }
    // The same TI file but for its TI name, which the Read takes from the host name.
    static void ExpectSameFile(const std::string& back, const std::string& original) {
        ASSERT_TRUE(std::filesystem::exists(back)) << back;
        const Bytes b = ReadAll(back), o = ReadAll(original);
        ASSERT_EQ(b.size(), o.size()) << back;
        EXPECT_TRUE(std::equal(b.begin() + 10, b.end(), o.begin() + 10)) << back;
    }
    std::string tape() const { return temp / "tape.wav"; }
    // A tape file of three records whose second one has two bad copies, of other data.
    static TapeImage WithARecordLost() {
        const std::vector<RecordBytes> records = PatternRecords(3);
        const RecordBytes other = PatternRecord(9);
        TapeImage damaged;
        damaged.noise(22050, 3).leader().count(3, 3).record(records[0]);
        damaged.copy(records[1], Checksum(records[1]) ^ 0x10).copy(other, Checksum(other) ^ 0x10);
        damaged.record(records[2]).byte(0).noise(22050, 3);
        return damaged;
    }
    std::string recorded() const { return temp / "recorded.wav"; }

    TempFolder temp;
    std::vector<std::string> originals_;
    std::vector<double> partSeconds_;
};

TEST_F(LiveDecodeTest, FilesArriveWhileTheTapePlaysAndTheRecordingGivesTheSame) {
    const std::string recorder = startRecording("");
    const auto start = Clock::now();
    const std::string player = startPlaying();
    std::vector<double> arrived(3, -1);
    double played = 0;
    const auto since = [&start] { return std::chrono::duration<double>(Clock::now() - start).count(); };
    // Until the tape has been played and a second and a half more, and the
    // last file is in (a busy machine may take longer over it: up to ten seconds).
    while (played == 0 || since() < played + 1.5 || (arrived[2] < 0 && since() < played + 10)) {
        for (int i = 0; i < 3; ++i)
            if (arrived[i] < 0 && std::filesystem::exists(temp / ("LIVE" + std::to_string(i + 1)))) arrived[i] = since();
        if (played == 0 && !Running(player)) played = since();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    Shell(temp, "kill -INT " + recorder);
    WaitFor(recorder);
    ASSERT_GT(arrived[0], 0) << out();
    EXPECT_LT(arrived[0], played);
    double endInSound = 0;
    for (int i = 0; i < 3; ++i) {
        endInSound += partSeconds_[i];
        if (arrived[i] > 0)
            std::cout << "LIVE" << i + 1 << " on disk " << arrived[i] - endInSound
                      << " s after its tape file ended in the sound\n";
    }
    for (int i = 0; i < 3; ++i) ExpectSameFile(temp / ("LIVE" + std::to_string(i + 1)), originals_[i]);
    EXPECT_FALSE(std::filesystem::exists(temp / "LIVE4"));
    const std::string lines = out();
    for (const char* line : {"LIVE1: ", "LIVE2: ", "LIVE3: "}) EXPECT_NE(lines.find(line), std::string::npos) << lines;
    EXPECT_EQ(lines.find("incomplete"), std::string::npos) << lines;

    // Read afterwards under the same names, in a folder of its own.
    std::filesystem::create_directory(temp / "back");
    const ShellRun read = RunCli(temp, "read '" + recorded() + "' --fiad '" + (temp / "back/LIVE") + "'");
    EXPECT_EQ(read.status, 0) << read.out << read.err;
    for (const char* n : {"1", "2", "3"})
        EXPECT_EQ(ReadAll(temp / ("back/LIVE" + std::string(n))), ReadAll(temp / ("LIVE" + std::string(n))));
}

TEST_F(LiveDecodeTest, FilesOptionEndsTheRecordingAfterThatManyFiles) {
    const std::string recorder = startRecording("--files 2");
    const std::string player = startPlaying();
    // Bounded, so that a recording that goes on shows what it said.
    const bool ended = WaitFor(recorder, tapeSeconds() + 30);
    const bool stillPlaying = Running(player);
    WaitFor(player);
    ASSERT_TRUE(ended) << out() << err();
    EXPECT_TRUE(stillPlaying);
    ExpectSameFile(temp / "LIVE1", originals_[0]);
    ExpectSameFile(temp / "LIVE2", originals_[1]);
    EXPECT_FALSE(std::filesystem::exists(temp / "LIVE3"));
    const Bytes wav = ReadAll(recorded());
    ASSERT_GT(wav.size(), 44u);
    EXPECT_EQ(wav[40] | wav[41] << 8 | wav[42] << 16 | wav[43] << 24, int(wav.size() - 44));
}

// The lines for people go to standard error, the document to standard output.
TEST_F(LiveDecodeTest, JsonGivesTheFilesOfTheLiveReading) {
    const std::string recorder = startRecording("--files 1 --exact --json");
    const std::string player = startPlaying();
    const bool ended = WaitFor(recorder, tapeSeconds() + 30);
    Shell(temp, "kill " + player);
    WaitFor(player);
    ASSERT_TRUE(ended) << out() << err();
    const std::string text = out();
    ASSERT_TRUE(nlohmann::json::accept(text)) << text;
    const nlohmann::json doc = nlohmann::json::parse(text);
    EXPECT_EQ(doc["command"], "record");
    EXPECT_EQ(doc["status"], 0) << doc;
    EXPECT_EQ(doc["reason"], "ok");
    ASSERT_EQ(doc["readings"].size(), 1u) << doc;
    const nlohmann::json& reading = doc["readings"][0];
    EXPECT_EQ(reading["recordings"], nlohmann::json::array({recorded()}));
    EXPECT_EQ(reading["decoder"], "exact");
    EXPECT_FALSE(reading["read_again"]);
    ASSERT_EQ(reading["files"].size(), 1u) << reading;
    const nlohmann::json& file = reading["files"][0];
    EXPECT_EQ(file["path"], temp / "LIVE1");
    EXPECT_TRUE(file["complete"]);
    EXPECT_EQ(file["records"].size(), file["header_records"].get<std::size_t>());
    for (const nlohmann::json& record : file["records"]) EXPECT_EQ(record["state"], "good") << record;
    // One of the tape's files (the first, unless the sound began late), as it was written.
    const Bytes written = ReadAll(temp / "LIVE1");
    EXPECT_TRUE(std::any_of(originals_.begin(), originals_.end(), [&written](const std::string& original) {
        const Bytes o = ReadAll(original);
        return written.size() == o.size() && std::equal(written.begin() + 10, written.end(), o.begin() + 10);
    }));
    const Bytes err = ReadAll(temp / "record.err");
    EXPECT_NE(std::string(err.begin(), err.end()).find("LIVE1: "), std::string::npos);
}

// The live reading leaves the file incomplete, so the WAV file is read again:
// the document gives that reading's file alone, still incomplete.
TEST_F(LiveDecodeTest, JsonGivesTheReadingAgainInPlaceOfTheLiveOne) {
    WithARecordLost().writeWav(tape());
    const std::string recorder = startRecording("--seconds 12 --json");
    startPlaying();
    WaitFor(recorder);
    const std::string text = out();
    ASSERT_TRUE(nlohmann::json::accept(text)) << text;
    const nlohmann::json doc = nlohmann::json::parse(text);
    EXPECT_EQ(doc["status"], 1) << doc;
    EXPECT_EQ(doc["reason"], "files with errors");
    ASSERT_EQ(doc["readings"].size(), 1u) << doc;
    const nlohmann::json& reading = doc["readings"][0];
    EXPECT_TRUE(reading["read_again"]);
    EXPECT_EQ(reading["decoder"], "robust");
    EXPECT_EQ(reading["reason"], "files with errors");
    ASSERT_EQ(reading["files"].size(), 1u) << reading;
    EXPECT_FALSE(reading["files"][0]["complete"]);
    EXPECT_EQ(reading["files"][0]["header_records"], 3);
    EXPECT_EQ(reading["files"][0]["path"], temp / "LIVE1");
}

// A file of an output's name that appears while the tape is recorded is
// kept: that tape file is not written, stderr says so and the exit status
// fails, while the others are written and the recording is whole. The
// reading again (the first file has a record lost) replaces the file this
// run wrote and stops at the file it did not.
TEST_F(LiveDecodeTest, AFileOfAnOutputsNameThatAppearsIsNeverReplaced) {
    TapeImage tape = WithARecordLost();
    tape.tapeFile(PatternRecords(2, 1)).noise(22050, 3).tapeFile(PatternRecords(1, 2)).noise(22050, 3);
    tape.writeWav(this->tape());
    const int seconds = int(double(tape.samples().size()) / 44100) + 3;
    const std::string recorder = startRecording("--seconds " + std::to_string(seconds), true);
    const Bytes theirs{'t', 'h', 'e', 'i', 'r', 's'};
    WriteAll(temp / "LIVE2", theirs);
    startPlaying();
    WaitFor(recorder);
    const Bytes rc = ReadAll(temp / "record.rc");
    const Bytes errBytes = ReadAll(temp / "record.err");
    const std::string err(errBytes.begin(), errBytes.end());
    const std::string lines = out() + err;
    EXPECT_EQ(std::string(rc.begin(), rc.end()), "1\n") << lines;
    EXPECT_EQ(ReadAll(temp / "LIVE2"), theirs);
    EXPECT_NE(err.find("a file of that name exists, and is kept as it is; tape file 2 was not written"),
              std::string::npos)
        << lines;
    EXPECT_NE(lines.find("tape file 2: not written: "), std::string::npos) << lines;
    EXPECT_NE(lines.find("again with every finder"), std::string::npos) << lines;
    EXPECT_NE(err.find("the reading again of"), std::string::npos) << lines;
    EXPECT_TRUE(std::filesystem::exists(temp / "LIVE1")) << lines;
    EXPECT_EQ(ReadAll(temp / "LIVE3").size(), 128u + 256u) << lines;
    const Bytes wav = ReadAll(recorded());
    ASSERT_GT(wav.size(), 44u);
    EXPECT_EQ(wav[40] | wav[41] << 8 | wav[42] << 16 | wav[43] << 24, int(wav.size() - 44));
}

TEST_F(LiveDecodeTest, TermFinishesTheRecordingAndKeepsTheFilesWritten) {
    const std::string recorder = startRecording("");
    const std::string player = startPlaying();
    while (!std::filesystem::exists(temp / "LIVE1") && Running(player))
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    Shell(temp, "kill -TERM " + recorder);
    WaitFor(recorder);
    Shell(temp, "kill " + player);
    WaitFor(player);
    ExpectSameFile(temp / "LIVE1", originals_[0]);
    const Bytes wav = ReadAll(recorded());
    ASSERT_GT(wav.size(), 44u);
    EXPECT_EQ(wav[40] | wav[41] << 8 | wav[42] << 16 | wav[43] << 24, int(wav.size() - 44));
    const Bytes err = ReadAll(temp / "record.err");
    EXPECT_NE(std::string(err.begin(), err.end()).find("Recorded "), std::string::npos);
}

} // namespace
