// lorvenix-cli record and play on the real sound server: a tape of two files
// written by lorvenix-cli write, played while it is recorded, reads back as
// the very same TI files, also where the server converts it from and to a
// sound card's format (16-bit stereo 48000 Hz); SIGTERM ends a recording with
// a finished WAV file; a sound file of another kind plays as its tape stream;
// a file that cannot be played is an error with exit status 2; play on a
// terminal shows its clock and its position in the file there, to the end or
// to where it was stopped.
#include "ByteFiles.h"
#include "ShellRun.h"
#include "TerminalRun.h"
#include "WavFile.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace {

std::uint32_t Little32(const Bytes& b, std::size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | std::uint32_t(b[at + 3]) << 24;
}

void ExpectFinishedWav(const Bytes& file) {
    ASSERT_GE(file.size(), 44u);
    EXPECT_EQ(Little32(file, 4), file.size() - 8);
    EXPECT_EQ(Little32(file, 40), file.size() - 44);
    EXPECT_EQ(Little32(file, 24), 44100u);
    EXPECT_EQ(file[22], 1);
    EXPECT_EQ(file[34], 8);
}

// Starts lorvenix-cli record in the background, with the environment given
// (assignments, as the shell takes them); gives out its process id.
std::string StartRecording(const TempFolder& temp, const std::string& wav, const std::string& env = "") {
    const ShellRun r = Shell(temp, env + " '" + CliPath() + "' record '" + wav + "' 2>'" + (temp / "record.err") +
                                       "' >/dev/null </dev/null & echo $!");
    return r.out.substr(0, r.out.find('\n'));
}

// Sends the signal and waits until the process has ended (or is a zombie
// that nobody has reaped yet).
void StopRecording(const TempFolder& temp, const std::string& pid, const char* signal) {
    Shell(temp, std::string("kill -") + signal + " " + pid + "; while [ -e /proc/" + pid + " ] && [ \"$(cut -d' ' -f3 /proc/" +
                    pid + "/stat)\" != Z ]; do sleep 0.02; done");
}

// "00:07": the clock of a sound that lasts seconds.
std::string PlayedLength(double seconds) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d", int(seconds) / 60, int(seconds) % 60);
    return text;
}

// The same TI file but for its TI name, which the Read takes from the host name.
void ExpectSameFile(const std::string& back, const std::string& original) {
    const Bytes b = ReadAll(back), o = ReadAll(original);
    ASSERT_EQ(b.size(), o.size()) << back;
    EXPECT_TRUE(std::equal(b.begin() + 10, b.end(), o.begin() + 10)) << back;
}

// A tape of two TI files played into one of the test server's sinks while it
// is recorded from that sink's monitor: the tape as Write makes it (8-bit mono
// 44100 Hz) or converted by sox to what a sound card uses (16-bit stereo
// 48000 Hz). The recording is always 8-bit mono 44100 Hz, so on the card's
// sink the server converts between the formats on the way.
struct SoundRoute {
    const char* name;
    const char* sink;
    const char* tapeFormat; // sox's options for the played WAV; empty: as written
};

class SoundCliRoute : public ::testing::TestWithParam<SoundRoute> {};

TEST_P(SoundCliRoute, TapePlayedWhileRecordedReadsBackAsTheSameFiles) {
    const SoundRoute& route = GetParam();
    TempFolder temp;
    const std::string program = "10 FOR I=1 TO 9\n20 PRINT I\n30 NEXT I\n";
    WriteAll(temp / "count.bas", Bytes(program.begin(), program.end()));
    const std::string count = temp / "COUNT", tape = temp / "tape.wav", recorded = temp / "recorded.wav";
    ASSERT_EQ(RunCli(temp, "basic '" + (temp / "count.bas") + "' '" + count + "'").status, 0);
    ASSERT_EQ(RunCli(temp, "write '" + std::string(LORVENIX_SAMPLE_HELLO) + "' '" + (temp / "one.wav") + "'").status, 0);
    ASSERT_EQ(RunCli(temp, "write '" + count + "' '" + (temp / "two.wav") + "'").status, 0);
    const ShellRun sox = Shell(temp, "sox -R '" + (temp / "one.wav") + "' '" + (temp / "two.wav") + "' " + route.tapeFormat +
                                         " '" + tape + "'");
    ASSERT_EQ(sox.status, 0) << sox.err;
    const ShellRun length = Shell(temp, "soxi -D '" + tape + "'");
    ASSERT_EQ(length.status, 0) << length.err;
    const double tapeSeconds = std::stod(length.out);

    const std::string sink = route.sink;
    const std::string pid = StartRecording(temp, recorded, "PULSE_SOURCE=" + sink + ".monitor");
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const auto start = std::chrono::steady_clock::now();
    const ShellRun play =
        Shell(temp, "cd '" + temp.path() + "' && PULSE_SINK=" + sink + " '" + CliPath() + "' play '" + tape + "'");
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(play.status, 0) << play.err;
    EXPECT_EQ(play.err, "lorvenix-cli play: playing '" + tape + "', " + PlayedLength(tapeSeconds) +
                            "\nlorvenix-cli play: played '" + tape + "' to its end\n");
    const std::vector<std::string> names = temp.names();
    EXPECT_EQ(std::count(names.begin(), names.end(), "PLAY.TMP"), 0);
    // It returns when the tape has been played: its samples last this long.
    EXPECT_GT(seconds, tapeSeconds - 0.1);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    StopRecording(temp, pid, "INT");
    const Bytes file = ReadAll(recorded);
    ExpectFinishedWav(file);
    EXPECT_GT(double(file.size() - 44) / 44100, tapeSeconds);
    const Bytes err = ReadAll(temp / "record.err");
    EXPECT_NE(std::string(err.begin(), err.end()).find("Recorded "), std::string::npos);

    // The played tape itself and its recording give the same two files.
    for (const std::string& wav : {tape, recorded}) {
        const std::string back = temp / "BACK";
        const ShellRun read = RunCli(temp, "read '" + wav + "' --fiad '" + back + "'");
        EXPECT_EQ(read.status, 0) << wav << "\n" << read.out << read.err;
        ExpectSameFile(back + "1", LORVENIX_SAMPLE_HELLO);
        ExpectSameFile(back + "2", count);
        EXPECT_FALSE(std::filesystem::exists(back + "3")) << wav;
        for (const char* n : {"1", "2"}) std::filesystem::remove(back + n);
    }
}

INSTANTIATE_TEST_SUITE_P(Sinks, SoundCliRoute,
                         ::testing::Values(SoundRoute{"TapeFormatSink", "testsink", ""},
                                           SoundRoute{"CardFormatSink", "cardsink", ""},
                                           SoundRoute{"CardFormatWavOnCardFormatSink", "cardsink", "-r 48000 -c 2 -b 16"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A tape as FLAC of 24 bits at 96000 per second, which the player does not
// take as it is, plays as its tape stream and reads back as the same file.
TEST(SoundCli, ASoundFileOfAnotherKindPlaysAsItsTapeStream) {
    TempFolder temp;
    const std::string tape = temp / "tape.wav", flac = temp / "tape.flac", recorded = temp / "recorded.wav";
    ASSERT_EQ(RunCli(temp, "write '" + std::string(LORVENIX_SAMPLE_HELLO) + "' '" + tape + "'").status, 0);
    ASSERT_EQ(Shell(temp, "sox '" + tape + "' -b 24 -r 96000 '" + flac + "'").status, 0);
    const std::string pid = StartRecording(temp, recorded);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const ShellRun play = Shell(temp, "cd '" + temp.path() + "' && '" + CliPath() + "' play '" + flac + "'");
    EXPECT_EQ(play.status, 0) << play.err;
    EXPECT_NE(play.err.find("plays as its tape stream"), std::string::npos) << play.err;
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    StopRecording(temp, pid, "INT");
    const ShellRun read = RunCli(temp, "read '" + recorded + "' --fiad '" + (temp / "BACK") + "'");
    EXPECT_EQ(read.status, 0) << read.out << read.err;
    ExpectSameFile(temp / "BACK1", LORVENIX_SAMPLE_HELLO);
}

// The file of the name stays as it was while the recording runs and is
// replaced by the finished recording when it ends.
TEST(SoundCli, SigtermFinishesTheRecording) {
    TempFolder temp;
    const std::string recorded = temp / "recorded.wav";
    const Bytes old(9 * 44100, 0x80);
    WriteAll(recorded, old);
    const std::string pid = StartRecording(temp, recorded);
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    EXPECT_EQ(ReadAll(recorded), old);
    StopRecording(temp, pid, "TERM");
    const Bytes file = ReadAll(recorded);
    ExpectFinishedWav(file);
    EXPECT_GT(file.size(), 44u + 44100 / 2);
    EXPECT_EQ(temp.names(), (std::vector<std::string>{"record.err", "recorded.wav", "stderr.txt", "stdout.txt"}));
}

// A sound server of the test's own stops in the middle of the recording: what
// was recorded replaces the old file, as a finished WAV file, with the reason
// and exit status 2; the old file stays as it was until then.
TEST(SoundCli, ALostServerEndsTheRecordingWithWhatWasRecorded) {
    TempFolder temp;
    const std::string fixture = std::string("bash '") + LORVENIX_PULSE_FIXTURE + "' ";
    const std::string server = temp / "srv";
    ASSERT_EQ(Shell(temp, fixture + "start '" + server + "'").status, 0);
    const std::string recorded = temp / "recorded.wav";
    const Bytes old(9 * 44100, 0x80);
    WriteAll(recorded, old);
    const ShellRun started = Shell(temp, "PULSE_SERVER=unix:'" + server + "/native' '" + CliPath() + "' record '" +
                                             recorded + "' 2>'" + (temp / "record.err") +
                                             "' >/dev/null </dev/null & echo $!");
    const std::string pid = started.out.substr(0, started.out.find('\n'));
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    EXPECT_EQ(ReadAll(recorded), old);
    Shell(temp, fixture + "stop '" + server + "'");
    // It ends by itself; waited for as for a stop signal, without sending one.
    StopRecording(temp, pid, "0");
    const Bytes file = ReadAll(recorded);
    ExpectFinishedWav(file);
    EXPECT_GT(file.size(), 44u + 44100 / 2);
    const Bytes err = ReadAll(temp / "record.err");
    EXPECT_NE(std::string(err.begin(), err.end()).find("The sound device was lost"), std::string::npos);
    std::filesystem::remove_all(server);
    EXPECT_EQ(temp.names(), (std::vector<std::string>{"record.err", "recorded.wav", "stderr.txt", "stdout.txt"}));
}

// No sound server: the recording never starts and the old file stays.
TEST(SoundCli, ARecordingThatNeverStartsKeepsTheOldFile) {
    TempFolder temp;
    const Bytes old(9 * 44100, 0x80);
    WriteAll(temp / "keep.wav", old);
    const ShellRun r = Shell(temp, "PULSE_SERVER=unix:'" + (temp / "no-server") + "' '" + CliPath() +
                                       "' record --seconds 2 '" + (temp / "keep.wav") + "'");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("Could not open the input device"), std::string::npos) << r.err;
    EXPECT_EQ(ReadAll(temp / "keep.wav"), old);
    EXPECT_EQ(temp.names(), (std::vector<std::string>{"keep.wav", "stderr.txt", "stdout.txt"}));
}

TEST(SoundCli, SecondsEndTheRecordingAndBadFilesAreErrors) {
    TempFolder temp;
    const ShellRun r = RunCli(temp, "record '" + (temp / "short.wav") + "' --seconds 1");
    EXPECT_EQ(r.status, 0) << r.err;
    const Bytes file = ReadAll(temp / "short.wav");
    ExpectFinishedWav(file);
    EXPECT_GE(file.size() - 44, 44100u);
    EXPECT_LT(file.size() - 44, 44100u + 2 * 8192);

    const ShellRun missing = RunCli(temp, "play '" + (temp / "missing.wav") + "'");
    EXPECT_EQ(missing.status, 2);
    EXPECT_NE(missing.err.find("lorvenix-cli play: I/O error: cannot open"), std::string::npos) << missing.err;
    WriteAll(temp / "text.wav", Bytes(100, 'x'));
    const ShellRun text = RunCli(temp, "play '" + (temp / "text.wav") + "'");
    EXPECT_EQ(text.status, 2);
    EXPECT_NE(text.err.find("not a sound file"), std::string::npos) << text.err;
    const ShellRun folder = RunCli(temp, "record '" + (temp / "no/folder.wav") + "'");
    EXPECT_EQ(folder.status, 2);
    EXPECT_NE(folder.err.find("lorvenix-cli record: I/O error: cannot create"), std::string::npos) << folder.err;
}

// A WAV file of silence, 16-bit stereo at 44100 frames per second.
void WriteStereoSilence(const std::string& path, std::uint32_t frames) {
    Bytes file(wav::TapeHeaderTemplate.begin(), wav::TapeHeaderTemplate.end());
    const auto put32 = [&file](std::size_t at, std::uint32_t value) {
        for (int i = 0; i < 4; ++i) file[at + i] = std::uint8_t(value >> (8 * i));
    };
    file[22] = 2;                // channels
    put32(28, 44100 * 4);        // bytes per second
    file[32] = 4;                // bytes per frame
    file[34] = 16;               // bits per sample
    put32(wav::DataSizeOffset, frames * 4);
    put32(wav::RiffSizeOffset, frames * 4 + 36);
    file.resize(file.size() + frames * 4, 0);
    WriteAll(path, file);
}

TEST(SoundCli, PlayOnATerminalShowsItsClockAndItsPositionInTheFile) {
    TempFolder temp;
    const std::string tape = temp / "tape.wav", stereo = temp / "stereo.wav";
    ASSERT_EQ(RunCli(temp, "write '" + std::string(LORVENIX_SAMPLE_HELLO) + "' '" + tape + "'").status, 0);
    WriteStereoSilence(stereo, 44100 * 2 + 100);
    const std::string flac = temp / "tape.flac";
    ASSERT_EQ(Shell(temp, "sox '" + tape + "' -b 16 '" + flac + "'").status, 0);
    // The sound's length in its own time, whatever its sample size; a file
    // played as its tape stream says so first.
    const struct {
        std::string wav, length, note;
    } cases[] = {{tape, "00:07", ""},
                 {stereo, "00:02", ""},
                 {flac, "00:07", "lorvenix-cli play: " + flac + " plays as its tape stream, "}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.wav);
        const ShellRun play = RunOnTerminal(temp, "cd '" + temp.path() + "' && '" + CliPath() + "' play '" + c.wav + "'");
        EXPECT_EQ(play.status, 0) << play.err;
        EXPECT_EQ(play.out, "");
        std::string terminal = play.err;
        if (!c.note.empty()) {
            ASSERT_EQ(terminal.rfind(c.note, 0), 0u) << terminal;
            terminal.erase(0, terminal.find("\r\n") + 2);
        }
        const std::vector<std::string> redraws = Redraws(terminal);
        ASSERT_GE(redraws.size(), 3u) << play.err;
        EXPECT_EQ(redraws.front(), "00:00  [" + std::string(32, ' ') + "]  00:00 of " + c.length);
        // Played to its end: all of the file, after at least its length, and
        // the line is ended.
        EXPECT_EQ(redraws.back(), "\n");
        const std::string last = redraws[redraws.size() - 2];
        EXPECT_EQ(last.substr(5), "  [" + std::string(32, '#') + "]  " + c.length + " of " + c.length);
        EXPECT_GE(last.substr(0, 5), c.length);
        // On the way the clock runs and the position moves on.
        for (const char* second : {"00:01", "00:02"}) {
            EXPECT_TRUE(std::any_of(redraws.begin(), redraws.end(),
                                    [&](const std::string& line) { return line.rfind(second, 0) == 0; }))
                << second << " in " << play.err;
        }
        EXPECT_TRUE(std::any_of(redraws.begin(), redraws.end(), [&](const std::string& line) {
            return line.find("#]") == std::string::npos && line.find("# ") != std::string::npos;
        })) << play.err;
        // The position never runs ahead of the clock, though the sound server
        // takes the sound in ahead.
        for (std::size_t i = 0; i + 1 < redraws.size(); ++i)
            EXPECT_LE(redraws[i].substr(43, 5), redraws[i].substr(0, 5)) << redraws[i];
    }
    // Stopped on the way: the line ends where the playback stood.
    const ShellRun stopped = RunOnTerminal(temp, "cd '" + temp.path() + "' && { '" + CliPath() + "' play '" + tape +
                                                     "' & pid=$!; sleep 1.5; kill -TERM $pid; wait $pid 2>/dev/null; }");
    // Ended by the signal, as the shell sees it: 128 + 15 (the shell's own notice of it kept off the terminal).
    EXPECT_EQ(stopped.status, 143) << stopped.err;
    const std::vector<std::string> redraws = Redraws(stopped.err);
    ASSERT_GE(redraws.size(), 2u) << stopped.err;
    EXPECT_EQ(redraws.back(), "\n");
    EXPECT_EQ(redraws[redraws.size() - 2].find(std::string(32, '#')), std::string::npos) << stopped.err;
    EXPECT_EQ(redraws[redraws.size() - 2].substr(48), " of 00:07") << stopped.err;
}

// Two plays in one folder at once each play their own sound to its end and
// leave no file there; a play in a folder where nothing can be written plays
// all the same; Ctrl-C ends a play as the signal does and says how far it got.
TEST(SoundCli, PlaysShareNoSpoolAndEndAsTheirSignalDoes) {
    TempFolder temp;
    const std::string tape = temp / "tape.wav", stereo = temp / "stereo.wav";
    ASSERT_EQ(RunCli(temp, "write '" + std::string(LORVENIX_SAMPLE_HELLO) + "' '" + tape + "'").status, 0);
    WriteStereoSilence(stereo, 44100 * 3);
    std::filesystem::create_directory(temp / "plays");
    const ShellRun both = Shell(temp, "cd '" + temp.path() + "/plays' && { '" + CliPath() + "' play '" + tape +
                                          "' 2>a.err & a=$!; '" + CliPath() + "' play '" + stereo +
                                          "' 2>b.err; b=$?; wait $a; echo $? $b; cat a.err b.err; rm a.err b.err; }");
    EXPECT_EQ(both.out.substr(0, both.out.find('\n')), "0 0") << both.out << both.err;
    EXPECT_NE(both.out.find("played '" + tape + "' to its end"), std::string::npos) << both.out;
    EXPECT_NE(both.out.find("played '" + stereo + "' to its end"), std::string::npos) << both.out;
    EXPECT_TRUE(TempFolder::Names(temp / "plays").empty());

    // The current folder is gone: no file can be made in it.
    const ShellRun gone = Shell(temp, "mkdir '" + (temp / "gone") + "' && cd '" + (temp / "gone") + "' && rmdir '" +
                                          (temp / "gone") + "' && '" + CliPath() + "' play '" + stereo + "'");
    EXPECT_EQ(gone.status, 0) << gone.err;
    EXPECT_NE(gone.err.find("to its end"), std::string::npos) << gone.err;

    const ShellRun stopped = Shell(temp, "{ '" + CliPath() + "' play '" + tape +
                                             "' & pid=$!; sleep 1.5; kill -INT $pid; wait $pid 2>/dev/null; }");
    EXPECT_EQ(stopped.status, 130) << stopped.err;
    EXPECT_NE(stopped.err.find("lorvenix-cli play: stopped by SIGINT (Ctrl-C) after about 00:0"), std::string::npos)
        << stopped.err;
    EXPECT_NE(stopped.err.find(" of 00:07 of '" + tape + "'"), std::string::npos) << stopped.err;
}

} // namespace
