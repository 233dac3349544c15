// The everyday mistakes and bad inputs of a new user, each with the message
// it must give: the tool's prefix, the file, the cause and what to do. Run in
// a folder of their own, with the names as a user types them.
#include "ShellRun.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

struct Mistake {
    std::string what;
    std::string args;  // lorvenix-cli's arguments, run in the folder (shell syntax)
    int status;
    std::string err;   // a text stderr must hold
    std::string notOut; // a text stdout must not hold ("": stdout may hold anything)
    std::string input = "/dev/null"; // standard input
};

bool HaveSox() { return std::system("command -v sox >/dev/null 2>&1") == 0; }

class MistakeMessagesTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::copy_file(std::string(LORVENIX_SOURCE_DIR) + "/samples/HELLO", temp / "HELLO");
        ASSERT_EQ(run("write HELLO tape.wav").status, 0);
        ASSERT_EQ(run("doad disk.dsk HELLO").status, 0);
        WriteAll(temp / "notes.txt", {'h', 'e', 'l', 'l', 'o', '\n'});
        Bytes wav = ReadAll(temp / "tape.wav");
        Bytes rate0 = wav;
        for (int i = 24; i < 28; ++i) rate0[i] = 0;
        WriteAll(temp / "rate0.wav", rate0);
        // Silence: a WAV file with no tape on it.
        Bytes silence(wav.begin(), wav.begin() + 44);
        silence.resize(44 + 44100, 128);
        for (int b = 0; b < 4; ++b) {
            silence[4 + b] = std::uint8_t((44100 + 36) >> (8 * b));
            silence[40 + b] = std::uint8_t(44100 >> (8 * b));
        }
        WriteAll(temp / "silence.wav", silence);
    }
    ShellRun run(const std::string& args, const std::string& input = "/dev/null") const {
        return Shell(temp, "cd '" + temp.path() + "' && { '" + CliPath() + "' " + args + " <'" + input + "'; }");
    }
    void expect(const Mistake& m) const {
        SCOPED_TRACE(m.what + ": lorvenix-cli " + m.args);
        const ShellRun r = run(m.args, m.input);
        EXPECT_EQ(r.status, m.status) << r.out << r.err;
        EXPECT_NE(r.err.find(m.err), std::string::npos) << r.err;
        if (!m.notOut.empty()) {
            EXPECT_EQ(r.out.find(m.notOut), std::string::npos) << r.out;
        }
    }
    TempFolder temp;
};

TEST_F(MistakeMessagesTest, EachMistakeIsNamedWithWhatToDo) {
    const Mistake table[] = {
        {"a rate of 0", "read rate0.wav", 2,
         "lorvenix-cli read: rate0.wav: a WAV file whose header is damaged: it gives 0 samples per second, which no "
         "recording has; import it in a sound editor as raw samples",
         ""},
        {"a recording that is not there", "read missing.wav", 2,
         "lorvenix-cli read: cannot open 'missing.wav': No such file or directory; give the path of a recording "
         "(WAV, FLAC, AIFF, Ogg, ...)",
         ""},
        {"a TI file that is not there", "write missing T.wav", 2,
         "lorvenix-cli write: cannot open 'missing': No such file or directory; give the path of a TI file (FIAD or "
         "TIFILES)",
         ""},
        {"a text file as a TI file", "write notes.txt T.wav", 2,
         "lorvenix-cli write: 'notes.txt' is not a TI file: it holds 6 bytes, fewer than the 128 of a TI file's "
         "header; give a FIAD or TIFILES file",
         ""},
        {"the arguments swapped", "write tape.wav T.wav", 2,
         "lorvenix-cli write: 'tape.wav' is a sound file (WAV), not a TI file; the arguments may be swapped: "
         "'lorvenix-cli write FIAD... WAV' takes the TI files first",
         ""},
        {"a recording listed", "list tape.wav", 2,
         "lorvenix-cli list: 'tape.wav' is a sound file (WAV), not a TI file; read the tape first ('lorvenix-cli "
         "read tape.wav')",
         ""},
        {"a noise level too high", "read --noise 300 tape.wav", 2,
         "lorvenix-cli read: --noise: Range check error: 300 is out of range: the noise level goes from 0 to 127", ""},
        {"a level too high", "write --level 200 HELLO x.wav", 2,
         "lorvenix-cli write: --level: 200 is out of range: the amplitude in percent of the standard one goes from "
         "10 to 140",
         ""},
        {"a program text that is not there", "basic missing.bas OUT", 2,
         "lorvenix-cli basic: cannot open 'missing.bas': No such file or directory; give the path of the program's "
         "text",
         ""},
        // Refused before the recording is decoded: no line of a reading comes out.
        {"a folder that is not there", "read --fiad dir/T tape.wav", 2,
         "lorvenix-cli read: there is no folder 'dir' for 'dir/T1'; make the folder first", "Reading"},
        {"standard input as the file it would replace", "read - --fiad tape --force", 2,
         "lorvenix-cli read: the output 'tape1' is standard input itself; an output never replaces an input", "",
         "tape1"},
        {"a recording with no tape", "read silence.wav", 1, "silence.wav: no tape file found", "Done"},
        {"a container for a listing", "disk disk.dsk --format tifiles", 2,
         "lorvenix-cli disk: --format: it names the container of extracted files: give it with --extract NAME or "
         "--extract-all",
         "HELLO"},
        {"a write that went well says so once", "write HELLO once.wav", 0, "", "Writing Done."},
    };
    // tape1: a recording under the name a reading of base "tape" gives its first file.
    fs::copy_file(temp / "tape.wav", temp / "tape1");
    for (const Mistake& m : table) expect(m);
    EXPECT_EQ(ReadAll(temp / "tape1"), ReadAll(temp / "tape.wav"));
    const ShellRun once = run("write HELLO again.wav");
    EXPECT_EQ(once.out.find("Writing Done!"), once.out.rfind("Writing Done!")) << once.out;
    EXPECT_NE(once.out.find("Writing Done!"), std::string::npos) << once.out;
}

// Sound files that a damaged copy or a cut-off download give.
TEST_F(MistakeMessagesTest, DamagedSoundFilesSayWhatIsWrongAndWhatToDo) {
    if (!HaveSox()) GTEST_SKIP() << "sox makes the Ogg and FLAC files";
    ASSERT_EQ(Shell(temp, "cd '" + temp.path() + "' && sox tape.wav tape.ogg && sox tape.wav tape.flac").status, 0);
    Bytes ogg = ReadAll(temp / "tape.ogg");
    ogg.resize(ogg.size() / 3);
    WriteAll(temp / "cut.ogg", ogg);
    Bytes flac = ReadAll(temp / "tape.flac");
    for (std::size_t i = 2000; i < flac.size(); i += 97) flac[i] ^= 0x5A;
    WriteAll(temp / "bad.flac", flac);
    const Mistake table[] = {
        {"a cut-off Ogg file", "read cut.ogg", 2,
         "lorvenix-cli read: cut.ogg: the file is cut short or damaged: the length it gives cannot be right for a "
         "file of " + std::to_string(ogg.size()) + " bytes; copy it again from where it came from, or convert it to WAV",
         ""},
        {"a damaged FLAC file", "read bad.flac", 2,
         "lorvenix-cli read: I/O error: 'bad.flac' is damaged: ", ""},
    };
    for (const Mistake& m : table) expect(m);
    const ShellRun bad = run("read bad.flac");
    EXPECT_NE(bad.err.find("convert it to WAV with a sound editor or a tool such as sox"), std::string::npos) << bad.err;
}

} // namespace
