// lorvenix-cli read: exit status and output for a good tape, a tape with an
// error, bad usage and an input/output error.
#include "DecoderFixture.h"

#include <cstdio>
#include <filesystem>
#include <sys/wait.h>

namespace {

struct CliResult {
    int status;
    std::string out;
};

class ReadCliTest : public DecoderTest {
protected:
    CliResult run(const std::string& args) {
        const auto cli = std::filesystem::canonical("/proc/self/exe").parent_path() / "lorvenix-cli";
        const std::string command = "'" + cli.string() + "' read " + args + " 2>'" + (temp / "err.txt") + "'";
        std::FILE* pipe = popen(command.c_str(), "r");
        if (!pipe) throw std::runtime_error("cannot run " + command);
        std::string out;
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
        const int status = pclose(pipe);
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
    }
    std::string err() const {
        const Bytes bytes = ReadAll(temp / "err.txt");
        return {bytes.begin(), bytes.end()};
    }
    std::string wav(const TapeImage& tape) {
        tape.writeWav(wavPath());
        return "'" + wavPath() + "'";
    }
};

TEST_F(ReadCliTest, CleanTapePrintsTheLogAndTheFileListAndSucceeds) {
    TapeImage tape;
    tape.noise(5000, 19).tapeFile(PatternRecords(2));
    const CliResult r = run(wav(tape) + " --fiad '" + (temp / "Game") + "' --noise 20");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "Reading File 1\n- Records:2\n- All Records Written.\n\nDone\nGame1\t2\t256\tOk\n");
    EXPECT_TRUE(std::filesystem::exists(temp / "Game1"));
}

TEST_F(ReadCliTest, TapeFileWithAnErrorOrNoneAtAllFails) {
    TapeImage bad;
    bad.leader().count(2, 3).record(PatternRecord(0)).byte(0);
    EXPECT_EQ(run(wav(bad) + " --fiad '" + (temp / "T") + "'").status, 1);
    TapeImage empty;
    empty.noise(3000, 5);
    EXPECT_EQ(run(wav(empty) + " --fiad '" + (temp / "T") + "' --debug").status, 1);
}

TEST_F(ReadCliTest, BadUsageAndInputOutputErrors) {
    TapeImage tape;
    tape.tapeFile(PatternRecords(1));
    const std::string file = wav(tape);
    EXPECT_EQ(run(file + " --noise 128").status, 2);
    EXPECT_NE(err().find("Range check error"), std::string::npos);
    EXPECT_EQ(run(file + " --noise x").status, 2);
    EXPECT_EQ(run("").status, 2);
    EXPECT_EQ(run("'" + (temp / "absent.wav") + "'").status, 2);
    EXPECT_NE(err().find("Wav File not found"), std::string::npos);
    EXPECT_EQ(run(file + " --fiad '" + (temp / "no/such/folder/T") + "'").status, 2);
    EXPECT_NE(err().find("I/O error"), std::string::npos);
}

} // namespace
