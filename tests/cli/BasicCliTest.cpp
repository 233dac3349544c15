// lorvenix-cli basic and list: the sample text made into the sample tape file
// (FIAD and TIFILES) and listed back; an Extended BASIC text, by the text or by
// --dialect; the TI name made of the file name or given by --name; a protected
// program listed with its note; texts, names and files it refuses, each with
// its message and exit status 2, and nothing written for a refused text.
#include "ShellRun.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

const std::string Samples = LORVENIX_SOURCE_DIR "/samples/";

TEST(BasicCliTest, MakesTheSampleTapeFileAndListsItBack) {
    TempFolder temp;
    ShellRun r = RunCli(temp, "basic '" + Samples + "hello.bas' '" + (temp / "HELLO") + "'");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, (temp / "HELLO") + ": TI BASIC program, 5 lines, 130 bytes\n");
    EXPECT_EQ(ReadAll(temp / "HELLO"), ReadAll(Samples + "HELLO"));

    r = RunCli(temp, "list '" + (temp / "HELLO") + "'");
    EXPECT_EQ(r.status, 0) << r.err;
    const Bytes text = ReadAll(Samples + "hello.bas");
    EXPECT_EQ(r.out, std::string(text.begin(), text.end()));
    EXPECT_EQ(r.err, (temp / "HELLO") + ": TI BASIC program, 5 lines\n");
}

TEST(BasicCliTest, MakesAndListsTifilesFilesToo) {
    TempFolder temp;
    ShellRun r = RunCli(temp, "basic --format tifiles '" + Samples + "hello.bas' '" + (temp / "HELLO.tfi") + "'");
    EXPECT_EQ(r.status, 0) << r.err;
    const Bytes tifiles = ReadAll(temp / "HELLO.tfi"), fiad = ReadAll(Samples + "HELLO");
    EXPECT_EQ(Bytes(tifiles.begin(), tifiles.begin() + 8), (Bytes{7, 'T', 'I', 'F', 'I', 'L', 'E', 'S'}));
    EXPECT_EQ(Bytes(tifiles.begin() + 128, tifiles.end()), Bytes(fiad.begin() + 128, fiad.end()));
    r = RunCli(temp, "list '" + (temp / "HELLO.tfi") + "'");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.substr(0, 32), "10 PRINT \"HELLO FROM LORVENIX!\"\n");

    // A TIFILES file of another type is no program, whatever its data.
    Bytes data = tifiles;
    data[10] = 0x80; // DIS/VAR
    WriteAll(temp / "DATA.tfi", data);
    r = RunCli(temp, "list '" + (temp / "DATA.tfi") + "'");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("is not a program: a DIS/VAR"), std::string::npos) << r.err;
}

TEST(BasicCliTest, RefusesWhatIsNotAProgramOrNotTiBasic) {
    TempFolder temp;
    WriteAll(temp / "data", Bytes(384, 0x41));
    ShellRun r = RunCli(temp, "list '" + (temp / "data") + "'");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find((temp / "data") + " is not a program: the check word >4141"), std::string::npos) << r.err;
    EXPECT_EQ(RunCli(temp, "list '" + (temp / "absent") + "'").status, 2);

    const std::string text = temp / "game.bas";
    WriteAll(text, {'1', '0', ' ', 'P', 'R', 'I', 'N', 'T', '\n', '2', '0', ' ', 'A', 'C', 'C', 'E', 'P', 'T', ' ', 'A', '\n'});
    r = RunCli(temp, "basic --dialect basic '" + text + "' '" + (temp / "GAME") + "'");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "lorvenix-cli basic: " + text +
                         ": line 20 (text line 2): ACCEPT as a statement is Extended BASIC; in TI BASIC ACCEPT is only a name\n");
    EXPECT_FALSE(std::filesystem::exists(temp / "GAME"));
    // A blank inside a name, which the console would close up.
    WriteAll(text, {'1', ' ', 'R', 'P', 'T', ' ', '$', '2', '\n'});
    r = RunCli(temp, "basic '" + text + "' '" + (temp / "GAME") + "'");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "lorvenix-cli basic: " + text +
                         ": line 1 (text line 1): a blank inside the name RPT $; the console would make it RPT$\n");
    EXPECT_FALSE(std::filesystem::exists(temp / "GAME"));
    EXPECT_EQ(RunCli(temp, "basic '" + (temp / "absent.bas") + "' '" + (temp / "GAME") + "'").status, 2);
    r = RunCli(temp, "basic '" + Samples + "hello.bas' '" + (temp / "no/folder/GAME") + "'");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("I/O error"), std::string::npos) << r.err;
    EXPECT_EQ(RunCli(temp, "basic --format text '" + Samples + "hello.bas' '" + (temp / "GAME") + "'").status, 2);
    EXPECT_EQ(RunCli(temp, "basic --dialect c '" + Samples + "hello.bas' '" + (temp / "GAME") + "'").status, 2);
    for (const char* name : {"''", "A.B", "'A B'", "ELEVEN_CHAR"}) {
        r = RunCli(temp, "basic --name " + std::string(name) + " '" + Samples + "hello.bas' '" + (temp / "GAME") + "'");
        EXPECT_EQ(r.status, 2) << name;
        EXPECT_NE(r.err.find("a TI file name has 1 to 10 characters of printable ASCII, without space or period"),
                  std::string::npos)
            << r.err;
    }
    EXPECT_FALSE(std::filesystem::exists(temp / "GAME"));
}

Bytes Text(const std::string& text) { return Bytes(text.begin(), text.end()); }

// The TI name in a FIAD file's header (or a TIFILES file's, at offset 16).
std::string TiName(const Bytes& file, std::size_t at = 0) { return std::string(file.begin() + long(at), file.begin() + long(at) + 10); }

TEST(BasicCliTest, AnExtendedBasicTextIsTokenisedAsSuchAndSaysWhy) {
    TempFolder temp;
    const std::string listing = "10 CALL CLEAR :: DISPLAY AT(4,2):\"WAEHLEN:\": :TAB(4)\n"
                                "20 ACCEPT AT(5,1)VALIDATE(DIGIT)SIZE(2):A$ ! ELSE = SONST\n";
    WriteAll(temp / "menu.xb", Text(listing));
    ShellRun r = RunCli(temp, "basic '" + (temp / "menu.xb") + "' '" + (temp / "big.fiad") + "'");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, (temp / "big.fiad") + ": Extended BASIC program, 2 lines, 97 bytes\n");
    EXPECT_EQ(r.err, "lorvenix-cli basic: " + (temp / "menu.xb") +
                         " is Extended BASIC: line 10 (text line 1): :: outside PRINT and DISPLAY is Extended BASIC's "
                         "statement separator; TI BASIC does not have it\n"
                         "lorvenix-cli basic: " + (temp / "big.fiad") + " has the TI name BIG\n");
    EXPECT_EQ(TiName(ReadAll(temp / "big.fiad")), "BIG       ");
    r = RunCli(temp, "list '" + (temp / "big.fiad") + "'");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, listing);
    EXPECT_EQ(r.err, (temp / "big.fiad") + ": Extended BASIC program, 2 lines\n");

    // Given the dialect, no note; a name chosen; the name in the TIFILES header.
    WriteAll(temp / "ret.bas", Text("10 RETURN 10\n"));
    r = RunCli(temp, "basic --dialect xb --format tifiles --name 'Ret@1' '" + (temp / "ret.bas") + "' '" +
                         (temp / "ret.tfi") + "'");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "lorvenix-cli basic: " + (temp / "ret.tfi") + " has the TI name Ret@1\n");
    const Bytes tifiles = ReadAll(temp / "ret.tfi");
    EXPECT_EQ(TiName(tifiles, 16), "Ret@1     ");
    EXPECT_EQ(Bytes(tifiles.begin() + 128 + 12, tifiles.begin() + 128 + 17), (Bytes{5, 0x88, 0xC9, 0, 10})); // RETURN 10
}

// A tape from outside the project (tests/data/recordings/README.md): read,
// listed, made a tape file again of its listing and listed again. The listing
// stays; its encoder stored REM's text without the typed blank, as no console
// does, and the listing keeps REM apart from it.
TEST(BasicCliTest, AProgramFromATapeGoesBackInAsItsListing) {
    TempFolder temp;
    ShellRun r = RunCli(temp, "read --fiad '" + (temp / "TAPE") + "' '" LORVENIX_SOURCE_DIR
                              "/tests/data/recordings/independent-encoder.wav'");
    ASSERT_EQ(r.status, 0) << r.err;
    r = RunCli(temp, "list '" + (temp / "TAPE1") + "'");
    EXPECT_EQ(r.status, 0) << r.err;
    const std::string listing = "10 REM A PROGRAM PUT ON TAPE BY AN INDEPENDENT ENCODER\n"
                                "20 FOR I=1 TO 10\n"
                                "30 PRINT \"LINE\";I;\"OF TEN\"\n"
                                "40 NEXT I\n"
                                "50 CALL SOUND(100,440,0)\n"
                                "60 END\n";
    EXPECT_EQ(r.out, listing);
    WriteAll(temp / "tape.bas", Text(listing));
    r = RunCli(temp, "basic '" + (temp / "tape.bas") + "' '" + (temp / "AGAIN") + "'");
    EXPECT_EQ(r.status, 0) << r.err;
    r = RunCli(temp, "list '" + (temp / "AGAIN") + "'");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, listing);
}

// PI and ERROR, names in TI BASIC and keywords in Extended BASIC: the text
// is TI BASIC, the words stored as names; --dialect xb makes them keywords.
TEST(BasicCliTest, AWordOfExtendedBasicIsANameInTiBasic) {
    TempFolder temp;
    const std::string listing = "10 PI=4*ATN(1)\n20 ERROR=5\n30 PRINT PI;ERROR\n";
    WriteAll(temp / "pi.bas", Text(listing));
    for (const char* dialect : {"", "--dialect basic "}) {
        ShellRun r = RunCli(temp, "basic " + std::string(dialect) + "'" + (temp / "pi.bas") + "' '" + (temp / "PI") + "'");
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "lorvenix-cli basic: " + (temp / "PI") + " has the TI name PI\n");
        EXPECT_EQ(r.out, (temp / "PI") + ": TI BASIC program, 3 lines, 57 bytes\n");
        r = RunCli(temp, "list '" + (temp / "PI") + "'");
        EXPECT_EQ(r.out, listing);
        EXPECT_EQ(r.err, (temp / "PI") + ": TI BASIC program, 3 lines\n");
    }
    ShellRun r = RunCli(temp, "basic --dialect xb '" + (temp / "pi.bas") + "' '" + (temp / "PI") + "'");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, (temp / "PI") + ": Extended BASIC program, 3 lines, 47 bytes\n");
}

// The top of memory: 37D7 by default, 3FFF by --top; a listing of an image
// whose top is not the default says it in its first line, and goes back in
// at that top; --top has the last word.
TEST(BasicCliTest, TheTopOfMemoryIsKeptFromListingToText) {
    TempFolder temp;
    ShellRun r = RunCli(temp, "basic --top 3FFF '" + Samples + "hello.bas' '" + (temp / "HI") + "'");
    EXPECT_EQ(r.status, 0) << r.err;
    Bytes file = ReadAll(temp / "HI"), sample = ReadAll(Samples + "HELLO");
    EXPECT_EQ(Bytes(file.begin() + 128 + 6, file.begin() + 128 + 8), (Bytes{0x3F, 0xFF}));
    r = RunCli(temp, "list '" + (temp / "HI") + "'");
    EXPECT_EQ(r.status, 0) << r.err;
    const Bytes text = ReadAll(Samples + "hello.bas");
    EXPECT_EQ(r.out, "# top of memory >3FFF\n" + std::string(text.begin(), text.end()));
    WriteAll(temp / "hi.bas", Text(r.out));
    r = RunCli(temp, "basic --name HI '" + (temp / "hi.bas") + "' '" + (temp / "AGAIN") + "'");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(ReadAll(temp / "AGAIN"), file);
    r = RunCli(temp, "basic --top 37d7 '" + (temp / "hi.bas") + "' '" + (temp / "HELLO") + "'");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(ReadAll(temp / "HELLO"), sample);
    EXPECT_EQ(RunCli(temp, "basic --top 4000 '" + (temp / "hi.bas") + "' '" + (temp / "X") + "'").status, 2);
    EXPECT_FALSE(std::filesystem::exists(temp / "X"));
}

// A line longer than the console takes typed goes in, with a note naming it.
TEST(BasicCliTest, ALongLineGoesInWithANote) {
    TempFolder temp;
    const std::string listing = "10 PRINT \"" + std::string(150, 'A') + "\"\n20 END\n";
    WriteAll(temp / "long.bas", Text(listing));
    ShellRun r = RunCli(temp, "basic '" + (temp / "long.bas") + "' '" + (temp / "LONG") + "'");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "lorvenix-cli basic: " + (temp / "long.bas") +
                         ": line 10 (text line 1): 159 characters typed at the fewest, more than the 112 the console "
                         "takes typed in one line; stored as a line edited longer\n"
                         "lorvenix-cli basic: " + (temp / "LONG") + " has the TI name LONG\n");
    r = RunCli(temp, "list '" + (temp / "LONG") + "'");
    EXPECT_EQ(r.out, listing);
}

TEST(BasicCliTest, TheTiNameIsMadeOfTheFileName) {
    TempFolder temp;
    for (const auto& [file, name] : {std::pair{"my game.bas", "MY_GAME   "}, {"long-file-name.prg", "LONG-FILE-"},
                                     {"hello", "HELLO     "}, {"v1.2.fiad", "V1_2      "}}) {
        const ShellRun r = RunCli(temp, "basic '" + Samples + "hello.bas' '" + (temp / file) + "'");
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(TiName(ReadAll(temp / file)), name) << file;
    }
    // Written to standard output, the TI file is named after the text.
    const ShellRun r = RunCli(temp, "basic '" + Samples + "hello.bas' -");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(TiName(Text(r.out)), "HELLO     ");
    EXPECT_EQ(r.err, "lorvenix-cli basic: - has the TI name HELLO\n-: TI BASIC program, 5 lines, 130 bytes\n");
}

TEST(BasicCliTest, AProtectedProgramIsListedWithANote) {
    TempFolder temp;
    Bytes file = ReadAll(Samples + "HELLO");
    const unsigned check = (file[128] << 8 | file[129]);
    const unsigned negated = (0x10000 - check) & 0xFFFF;
    file[128] = std::uint8_t(negated >> 8);
    file[129] = std::uint8_t(negated);
    WriteAll(temp / "HELLO", file);
    const ShellRun r = RunCli(temp, "list '" + (temp / "HELLO") + "'");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.substr(0, 32), "10 PRINT \"HELLO FROM LORVENIX!\"\n");
    EXPECT_EQ(r.err, (temp / "HELLO") +
                         ": Extended BASIC program, 5 lines, saved PROTECTED: the console runs it but does not list it\n");
}

} // namespace
