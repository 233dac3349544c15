// lorvenix-cli's command line: --help and --version, and every kind of bad
// usage refused with the usage line and exit status 2, as a table of argument
// lists, the status each must give and a text its output must hold.
#include "ProgramVersion.h"
#include "ShellRun.h"

#include <gtest/gtest.h>

namespace {

// One row of the table, filled by position in the rows below: args, status, out, err. The last two
// have the same type, so a row with them swapped still compiles and only fails when it runs.
struct UsageCase {
    // Everything after the program's name, as one string; the empty string runs lorvenix-cli with
    // no arguments at all.
    std::string args;
    int status;
    std::string out; // a text stdout must hold ("" for none)
    std::string err; // a text stderr must hold ("" for an empty stderr)
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// UsageCase. Without it a failing row would be shown as raw bytes; the quotes make the row with no
// arguments visible as ''.
void PrintTo(const UsageCase& c, std::ostream* os) {
    *os << "'" << c.args << "'";
}

// Only the beginning of the exit status text: it is looked for as a substring, so the help may go
// on after "failed".
const std::string ExitHelp =
    "Exit status: 0 success; 1 the tape or file was read but something in it failed";

// Adds nothing to the fixture; it only carries the row that GetParam() returns.
class CliUsageTest : public ::testing::TestWithParam<UsageCase> {};

TEST_P(CliUsageTest, StatusAndOutput) {
    const UsageCase& c = GetParam();
    TempFolder temp;
    const ShellRun r = RunCli(temp, c.args);
    // An EXPECT, so the output is still checked after a wrong status; both streams are printed
    // because either may hold the reason.
    EXPECT_EQ(r.status, c.status) << r.out << r.err;
    // Empty needs its own branch: find("") returns 0 on any string, so the substring check would
    // pass whatever was printed. Here a refused command line must leave stdout empty.
    if (c.out.empty()) {
        EXPECT_EQ(r.out, "");
    } else {
        EXPECT_NE(r.out.find(c.out), std::string::npos) << r.out;
    }
    // The same rule for stderr: a help or version row, whose err is "", fails if the program
    // prints even a warning there.
    if (c.err.empty()) {
        EXPECT_EQ(r.err, "");
    } else {
        EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
    }
}

// Every sub-command's help ends with its exit statuses, and says whether "no tape file" can end it.
TEST(CliHelpTest, EverySubCommandStatesItsExitStatuses) {
    TempFolder temp;
    // The list is kept by hand, so a new sub-command is checked only once its name is added here.
    for (const char* command : {"read", "write", "doad", "record", "play", "devices", "convert", "list", "basic", "disk"}) {
        // All the commands share one test, so this puts the command's name into each failure
        // message.
        SCOPED_TRACE(command);
        const ShellRun r = RunCli(temp, std::string(command) + " --help");
        EXPECT_EQ(r.status, 0);
        // The position is kept so that the searches below start at the exit statuses; the same
        // words earlier in the help do not count.
        const std::size_t at = r.out.find("Exit status: 0 ");
        // An ASSERT, since a search starting at npos finds nothing and the two checks below would
        // fail without telling more. It ends the whole test, so the commands after the failing one
        // are not run.
        ASSERT_NE(at, std::string::npos) << r.out;
        EXPECT_NE(r.out.find("no tape file", at), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("2 bad usage", at), std::string::npos) << r.out;
    }
}

// Each row becomes a test of its own, numbered from 0 by its place, so a row put in the middle
// renumbers those after it. A row holds one text for each stream, which is why "read --help"
// stands twice. A text with "\nUsage:" in it, such as "WAV is required\nUsage: lorvenix-cli read",
// also demands that the usage line follows the message directly.
INSTANTIATE_TEST_SUITE_P(
    Table, CliUsageTest,
    ::testing::Values(
        UsageCase{"--version", 0, std::string(ProgramVersion) + "\n", ""},
        UsageCase{"--help", 0, "Usage: lorvenix-cli [OPTIONS] SUBCOMMAND", ""},
        UsageCase{"-h", 0, ExitHelp, ""},
        UsageCase{"read --help", 0, "Usage: lorvenix-cli read [OPTIONS] WAV...", ""},
        UsageCase{"--help read", 0, "--noise", ""},
        UsageCase{"write -h", 0, "Usage: lorvenix-cli write [OPTIONS] FIAD WAV", ""},
        UsageCase{"doad --help", 0, "Exit status: 0 the disk image was written; 2 bad usage", ""},
        UsageCase{"convert --help", 0, "Usage: lorvenix-cli convert [OPTIONS] IN OUT", ""},
        UsageCase{"record --help", 0, "Usage: lorvenix-cli record [OPTIONS] WAV", ""},
        UsageCase{"play --help", 0, "Exit status: 0 the file was played to its end; 1 the playback ended early", ""},
        UsageCase{"read --help", 0, "no tape file was found in a recording", ""},
        UsageCase{"record --help", 0, "1 with --decode: a tape file failed, or no tape file was found", ""},
        UsageCase{"list --help", 0, "Usage: lorvenix-cli list [OPTIONS] FILE", ""},
        UsageCase{"basic --help", 0, "Usage: lorvenix-cli basic [OPTIONS] TEXT OUT", ""},
        UsageCase{"", 2, "", "Usage: lorvenix-cli [OPTIONS] SUBCOMMAND"},
        UsageCase{"frob", 2, "", "lorvenix-cli: unknown sub-command 'frob'"},
        UsageCase{"--frob", 2, "", "lorvenix-cli: unknown option '--frob'"},
        UsageCase{"read", 2, "", "lorvenix-cli read: WAV is required\nUsage: lorvenix-cli read"},
        UsageCase{"read --debug", 2, "", "WAV is required"},
        UsageCase{"read t.wav --bogus", 2, "",
                  "--bogus\nUsage: lorvenix-cli read [OPTIONS] WAV..."},
        UsageCase{"read t.wav --noise", 2, "", "--noise"},
        UsageCase{"read --noise 128 t.wav", 2, "", "Range check error"},
        UsageCase{"read --noise abc t.wav", 2, "", "'abc' is not a valid integer value"},
        UsageCase{"write only-one", 2, "", "WAV is required\nUsage: lorvenix-cli write"},
        UsageCase{"write a b c", 2, "", "c\nUsage: lorvenix-cli write"},
        UsageCase{"write --fast a b", 2, "", "--fast"},
        UsageCase{"doad disk.dsk", 2, "", "FIAD is required\nUsage: lorvenix-cli doad"},
        UsageCase{"convert a b", 2, "", "--format is required\nUsage: lorvenix-cli convert"},
        UsageCase{"convert a --format fiad", 2, "", "OUT is required"},
        UsageCase{"convert a b --format disk", 2, "", "disk not in {fiad,tifiles}"},
        UsageCase{"read t.wav --format", 2, "", "--format"},
        UsageCase{"record", 2, "", "WAV is required\nUsage: lorvenix-cli record"},
        UsageCase{"record x.wav --seconds -1", 2, "", "Could not convert: --seconds = -1"},
        UsageCase{"record x.wav --device 10", 2, "", "--device"},
        UsageCase{"record x.wav --files 2", 2, "", "--fiad, --exact, --files and --force go with --decode"},
        UsageCase{"record x.wav --decode --files 0", 2, "", "--files"},
        UsageCase{"record x.wav --decode --fiad no-such-folder/X", 2, "",
                  "lorvenix-cli record: there is no folder 'no-such-folder' for 'no-such-folder/X1'; make the folder "
                  "first"},
        UsageCase{"play", 2, "", "FILE is required\nUsage: lorvenix-cli play"},
        UsageCase{"devices --bogus", 2, "", "--bogus\nUsage: lorvenix-cli devices"},
        UsageCase{"list", 2, "", "FILE is required\nUsage: lorvenix-cli list"},
        UsageCase{"basic a.bas", 2, "", "OUT is required\nUsage: lorvenix-cli basic"},
        UsageCase{"read absent.wav", 2, "",
                  "lorvenix-cli read: cannot open 'absent.wav': No such file or directory; give the path of a "
                  "recording"},
        UsageCase{"write absent out.wav", 2, "",
                  "lorvenix-cli write: cannot open 'absent': No such file or directory; give the path of a TI file"},
        UsageCase{"doad disk.dsk absent", 2, "", "absent"},
        UsageCase{"convert absent out --format tifiles", 2, "", "cannot open 'absent'"}));

} // namespace
