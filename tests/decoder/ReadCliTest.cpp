// lorvenix-cli read: exit status and output for a good tape (robust and --exact), a tape with an
// error, bad usage, an input/output error and a file that is no sound file;
// several WAV files in one call, each into files named after it; the
// progress line of a long recording on a terminal.
#include "DecoderFixture.h"
#include "EncodedTape.h"
#include "FiadFixture.h"
#include "ShellRun.h"
#include "TerminalRun.h"

#include <algorithm>
#include <filesystem>
#include <regex>
#include <vector>

namespace {

class ReadCliTest : public DecoderTest {
protected:
    ShellRun run(const std::string& args) { return RunCli(temp, "read " + args); }
    std::string wav(const TapeImage& tape, const std::string& name = "tape.wav") {
        tape.writeWav(temp / name);
        return "'" + (temp / name) + "'";
    }
};

TEST_F(ReadCliTest, CleanTapePrintsTheLogAndTheFileListAndSucceeds) {
    TapeImage tape;
    tape.noise(5000, 19).tapeFile(PatternRecords(2));
    ShellRun r = run("--exact --noise 20 --fiad '" + (temp / "Game") + "' " + wav(tape));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "Reading File 1\n- Records:2\n- All Records Written.\n\nDone\nGame1\t2\t256\tOk\n"
                     "Game1: not a program: the check word >0308 does not match the line number table >171C to >0D12\n");
    EXPECT_TRUE(std::filesystem::exists(temp / "Game1"));
    // Without --exact the robust decoder reads it, and says so.
    r = run("--force --fiad '" + (temp / "Game") + "' " + wav(tape));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "Robust decoding\nReading File 1\n- Bit cell: 32.0 samples, speed 100.0 %\n- Records:2\n"
                     "- All Records Written.\n\nDone\nGame1\t2\t256\tOk\n"
                     "Game1: not a program: the check word >0308 does not match the line number table >171C to >0D12\n");
}

TEST_F(ReadCliTest, SaysWhichFilesHoldAProgramAndHowManyLines) {
    const Bytes hello = FiadData(LORVENIX_SOURCE_DIR "/samples/HELLO");
    std::vector<RecordBytes> program;
    for (int r = 0; r < 3; ++r) program.emplace_back(hello.begin() + r * 64, hello.begin() + (r + 1) * 64);
    TapeImage tape;
    tape.tapeFile(program).tapeFile(PatternRecords(1));
    const ShellRun r = run("--fiad '" + (temp / "Game") + "' " + wav(tape));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("Game1: TI BASIC program, 5 lines\nGame2: not a program: "), std::string::npos) << r.out;
}

// A file with an error is summed up as incomplete, with its status; a recording
// with no tape file says so on standard error, and how much sound it searched.
TEST_F(ReadCliTest, TapeFileWithAnErrorOrNoneAtAllFailsAndSaysWhy) {
    const RecordBytes one = PatternRecord(0), other = PatternRecord(1);
    TapeImage bad;
    bad.leader().count(2, 2).record(one).copy(one, Checksum(one) ^ 0x10).copy(other, Checksum(other) ^ 0x10).byte(0);
    ShellRun r = run(wav(bad) + " --fiad '" + (temp / "T") + "'");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("\nT1: incomplete: Checksum error at RECORD 1\n"), std::string::npos) << r.out;
    TapeImage empty;
    empty.noise(44100 * 2 + 22050, 5);
    r = run(wav(empty, "empty.wav") + " --fiad '" + (temp / "E") + "' --debug");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, temp / "empty.wav" + ": no tape file found: no leader tone in 2.5 s of sound\n");
    r = run("--exact " + wav(empty, "empty.wav") + " --fiad '" + (temp / "E") + "'");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, temp / "empty.wav" + ": no tape file found in 2.5 s of sound\n");
}

TEST_F(ReadCliTest, BadUsageAndInputOutputErrors) {
    TapeImage tape;
    tape.tapeFile(PatternRecords(1));
    const std::string file = wav(tape);
    ShellRun r = run(file + " --noise 128");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("Range check error"), std::string::npos) << r.err;
    EXPECT_EQ(run(file + " --noise x").status, 2);
    EXPECT_EQ(run("").status, 2);
    r = run("'" + (temp / "absent.wav") + "'");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("cannot open '" + (temp / "absent.wav") + "': No such file or directory"), std::string::npos)
        << r.err;
    r = run(file + " --fiad '" + (temp / "no/such/folder/T") + "'");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("there is no folder '" + (temp / "no/such/folder") + "'"), std::string::npos) << r.err;
}

// Without --fiad each WAV file's tape files lie beside it, named after it;
// every WAV file is read even when one before it fails, and the status is the worst.
TEST_F(ReadCliTest, SeveralWavFilesEachIntoFilesNamedAfterIt) {
    TapeImage one, two, bad;
    one.tapeFile(PatternRecords(1)).tapeFile(PatternRecords(3));
    two.tapeFile(PatternRecords(2));
    bad.leader().count(2, 3).record(PatternRecord(0)).byte(0);
    ShellRun r = run(wav(one, "sidea.wav") + " " + wav(two, "sideb.wav"));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("== " + (temp / "sidea.wav") + "\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("sideb1\t2\t256\tOk\n"), std::string::npos) << r.out;
    Bytes expected;
    for (const RecordBytes& record : PatternRecords(3)) expected.insert(expected.end(), record.begin(), record.end());
    expected.resize(256, 0);
    EXPECT_EQ(FiadData(temp / "sidea2"), expected);
    EXPECT_TRUE(std::filesystem::exists(temp / "sidea1"));
    EXPECT_TRUE(std::filesystem::exists(temp / "sideb1"));

    const std::string absent = "'" + (temp / "absent.wav") + "'";
    r = run(wav(bad, "worn.wav") + " " + absent + " " + wav(two, "third.wav"));
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(std::filesystem::exists(temp / "third1"));
    EXPECT_EQ(run("--force " + wav(bad, "worn.wav") + " " + wav(two, "third.wav")).status, 1);
}

// --format tifiles: the same files under the same names, each in the other
// container; one that the Read ended early is completed with zeros.
TEST_F(ReadCliTest, FormatTifilesWritesEachFileAsTifiles) {
    TapeImage tape;
    tape.tapeFile(PatternRecords(5)).leader().count(3, 3).record(PatternRecord(0)).byte(0);
    const std::string file = wav(tape);
    EXPECT_EQ(run(file + " --fiad '" + (temp / "F") + "'").status, 1);
    const Bytes fiad1 = ReadAll(temp / "F1"), fiad2 = ReadAll(temp / "F2");
    EXPECT_EQ(run("--format tifiles " + file + " --fiad '" + (temp / "T") + "'").status, 1);
    const Bytes t1 = ReadAll(temp / "T1"), t2 = ReadAll(temp / "T2");
    EXPECT_EQ(std::string(t1.begin(), t1.begin() + 8), "\x07TIFILES");
    EXPECT_EQ(Bytes(t1.begin() + 128, t1.end()), Bytes(fiad1.begin() + 128, fiad1.end()));
    EXPECT_EQ(Bytes(t1.begin() + 8, t1.begin() + 13), (Bytes{0, 2, 1, 0, 64}));
    ASSERT_EQ(t2.size(), 128u + 256u);
    Bytes data(fiad2.begin() + 128, fiad2.end());
    data.resize(256, 0);
    EXPECT_EQ(Bytes(t2.begin() + 128, t2.end()), data);
}

// Names that would meet are refused before anything is read.
TEST_F(ReadCliTest, SeveralWavFilesWhoseNamesWouldMeetAreRefused) {
    TapeImage tape;
    tape.tapeFile(PatternRecords(1));
    for (const std::string& args :
         {wav(tape, "a.wav") + " " + wav(tape, "b.wav") + " --fiad '" + (temp / "X") + "'",
          wav(tape, "tape.wav") + " " + wav(tape, "tape1.wav"), wav(tape, "c.wav") + " " + wav(tape, "c.WAV")}) {
        SCOPED_TRACE(args);
        const ShellRun r = run(args);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
    }
    EXPECT_FALSE(std::filesystem::exists(temp / "X1"));
    EXPECT_FALSE(std::filesystem::exists(temp / "tape1"));
}

TEST_F(ReadCliTest, FileThatIsNoSoundFileAndABadChannelAreRefused) {
    WriteAll(temp / "junk.wav", {'h', 'e', 'l', 'l', 'o'});
    ShellRun r = run("'" + (temp / "junk.wav") + "' --fiad '" + (temp / "T") + "'");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find(temp / "junk.wav: not a sound file"), std::string::npos) << r.err;
    EXPECT_FALSE(std::filesystem::exists(temp / "T1"));
    TapeImage tape;
    tape.tapeFile(PatternRecords(1));
    r = run(wav(tape) + " --channel middle");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("--channel"), std::string::npos) << r.err;
}

TEST_F(ReadCliTest, ReportDrawsTheTapeOfOneWavFile) {
    TapeImage tape;
    tape.tapeFile(PatternRecords(2));
    ShellRun r = run(wav(tape) + " --fiad '" + (temp / "T") + "' --report '" + (temp / "tape.svg") + "'");
    EXPECT_EQ(r.status, 0) << r.err;
    const Bytes svg = ReadAll(temp / "tape.svg");
    const std::string text(svg.begin(), svg.end());
    EXPECT_NE(text.find("(robust decoding)</text>"), std::string::npos) << text;
    EXPECT_NE(text.find("<title>T1 record 1: good, speed 100.0 %</title>"), std::string::npos) << text;
    r = run(wav(tape, "a.wav") + " " + wav(tape, "b.wav") + " --report '" + (temp / "x.svg") + "'");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("--report draws the tape of one WAV file"), std::string::npos) << r.err;
    EXPECT_FALSE(std::filesystem::exists(temp / "x.svg"));
}

// A recording over ten seconds long shows on a terminal how far the reading
// has got and how many tape files it has come to, redrawn at its event points,
// and blanks that line at the end; stdout is the same as without a terminal.
// Without a terminal, or for a shorter recording, stderr stays empty.
TEST_F(ReadCliTest, LongRecordingShowsItsProgressOnATerminal) {
    TapeImage tape;
    tape.noise(6 * 44100, 5).tapeFile(PatternRecords(2)).noise(44100, 5).tapeFile(PatternRecords(3)).noise(4410, 5);
    const std::string plain = temp / "long.wav", resampled = temp / "long48k.wav";
    tape.writeWav(plain);
    // Converted as it is read: its length comes from the sound file library.
    Sox(plain, "-b 16 -r 48000", resampled);
    const int seconds = int(tape.samples().size() / 44100);
    ASSERT_GT(seconds, 10);
    const std::regex drawing(R"(\[([# ]{32})\]  (\d\d):(\d\d) of 00:(\d\d)  (\d) tape files? *)");
    for (const std::string& wav : {plain, resampled}) {
        SCOPED_TRACE(wav);
        const std::string args = "'" + wav + "' --force --fiad '" + (temp / "T") + "'";
        const ShellRun quiet = run(args);
        EXPECT_EQ(quiet.status, 0) << quiet.err;
        EXPECT_EQ(quiet.err, "");
        const ShellRun shown = RunOnTerminal(temp, "'" + CliPath() + "' read " + args);
        EXPECT_EQ(shown.status, 0) << shown.err;
        EXPECT_EQ(shown.out, quiet.out);
        // Drawings and blankings, then the cursor at the start of a blank line.
        std::vector<std::string> redraws = Redraws(shown.err);
        ASSERT_GE(redraws.size(), 5u) << shown.err;
        EXPECT_EQ(redraws.back(), "");
        EXPECT_EQ(redraws[redraws.size() - 2].find_first_not_of(' '), std::string::npos) << shown.err;
        std::vector<std::string> files;
        int last = 0;
        for (const std::string& line : redraws) {
            if (line.find_first_not_of(' ') == std::string::npos) continue;
            std::smatch m;
            ASSERT_TRUE(std::regex_match(line, m, drawing)) << line;
            const int at = std::stoi(m[2]) * 60 + std::stoi(m[3]);
            EXPECT_EQ(std::stoi(m[4]), seconds);
            EXPECT_GE(at, last) << line;
            last = at;
            const std::string bar = m[1];
            EXPECT_NEAR(std::count(bar.begin(), bar.end(), '#'), at * 32.0 / seconds, 2) << line;
            if (files.empty() || files.back() != m[5]) files.push_back(m[5]);
        }
        EXPECT_EQ(files, (std::vector<std::string>{"1", "2"})) << shown.err;
        EXPECT_GE(last, seconds - 2);
    }
    TapeImage shorter;
    shorter.tapeFile(PatternRecords(2));
    const ShellRun quick =
        RunOnTerminal(temp, "'" + CliPath() + "' read " + wav(shorter) + " --fiad '" + (temp / "S") + "'");
    EXPECT_EQ(quick.status, 0) << quick.err;
    EXPECT_EQ(quick.err, "");
}

} // namespace
