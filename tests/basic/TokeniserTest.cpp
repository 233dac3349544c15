// The tokeniser's bytes for the statements whose tokens depend on where they
// stand (line numbers, DATA, IMAGE, CALL, SUB, REM, !, ::) in either dialect,
// the order and replacement of lines, the dialect a text chooses, and texts
// it refuses, each with the message naming the line.
#include "Lister.h"
#include "Tokeniser.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using basic::Dialect;
using Tokens = std::vector<std::uint8_t>;
constexpr auto Ti = Dialect::TiBasic;
constexpr auto Xb = Dialect::ExtendedBasic;

struct StatementCase {
    Dialect dialect;
    const char* text;
    Tokens tokens;
};

TEST(TokeniserTest, TokensOfStatements) {
    const StatementCase cases[] = {
        {Ti, "GOTO 100", {0x86, 0xC9, 0x00, 0x64}},
        {Ti, "GO TO 7", {0x85, 0xB1, 0xC9, 0, 7}},
        {Ti, "ON X GOTO 1,2", {0x9B, 'X', 0x86, 0xC9, 0, 1, 0xB3, 0xC9, 0, 2}},
        {Ti, "IF X THEN 10 ELSE 20", {0x84, 'X', 0xB0, 0xC9, 0, 10, 0x81, 0xC9, 0, 20}},
        {Ti, "PRINT 10,20", {0x9C, 0xC8, 2, '1', '0', 0xB3, 0xC8, 2, '2', '0'}},
        {Ti, "FOR I=1 TO 1E+3", {0x8C, 'I', 0xBE, 0xC8, 1, '1', 0xB1, 0xC8, 4, '1', 'E', '+', '3'}},
        {Ti, "A$=\"SAY \"\"X\"\"\"", {'A', '$', 0xBE, 0xC7, 7, 'S', 'A', 'Y', ' ', '"', 'X', '"'}},
        {Ti, "CALL  CLEAR", {0x9D, 0xC8, 5, 'C', 'L', 'E', 'A', 'R'}},
        {Ti, "DATA  1 , TWO WORDS ,\"Q\"", {0x93, 0xC8, 1, '1', 0xB3, 0xC8, 9, 'T', 'W', 'O', ' ', 'W', 'O', 'R', 'D',
                                            'S', 0xB3, 0xC7, 1, 'Q'}},
        // REM keeps the blanks typed after it.
        {Ti, "REM  GOTO \"", {0x9A, ' ', ' ', 'G', 'O', 'T', 'O', ' ', '"'}},
        {Ti, "TOTAL=print", {'T', 'O', 'T', 'A', 'L', 0xBE, 'p', 'r', 'i', 'n', 't'}},
        {Ti, "X<>Y", {'X', 0xBF, 0xC0, 'Y'}},
        {Ti, "PRINT :: X", {0x9C, 0xB5, 0xB5, 'X'}},
        {Ti, "RETURN 40", {0x88, 0xC8, 2, '4', '0'}},
        {Ti, "GO SUB 300", {0x85, 0xA1, 0xC9, 0x01, 0x2C}},
        // Extended BASIC's keywords are names in TI BASIC.
        {Ti, "PI=MAX+AT(ALL)", {'P', 'I', 0xBE, 'M', 'A', 'X', 0xC1, 'A', 'T', 0xB7, 'A', 'L', 'L', 0xB6}},
        {Ti, "ERROR=RUN", {'E', 'R', 'R', 'O', 'R', 0xBE, 'R', 'U', 'N'}},
        {Xb, "PI=MAX", {0xDD, 0xBE, 0xDF}},
        // Extended BASIC: :: together is the separator, apart two colons.
        {Xb, "A=1 :: B=2", {'A', 0xBE, 0xC8, 1, '1', 0x82, 'B', 0xBE, 0xC8, 1, '2'}},
        {Xb, "PRINT :: X", {0x9C, 0x82, 'X'}},
        {Xb, "PRINT : :X", {0x9C, 0xB5, 0xB5, 'X'}},
        {Xb, "PRINT :::", {0x9C, 0x82, 0xB5}},
        // Line numbers after RETURN, RUN, ON ERROR, USING; a string after RUN and USING.
        {Xb, "RETURN 40", {0x88, 0xC9, 0, 40}},
        {Xb, "RETURN NEXT", {0x88, 0x96}},
        {Xb, "RUN 100", {0xA9, 0xC9, 0, 100}},
        {Xb, "RUN \"DSK1.A\"", {0xA9, 0xC7, 6, 'D', 'S', 'K', '1', '.', 'A'}},
        {Xb, "ON ERROR 100", {0x9B, 0xA5, 0xC9, 0, 100}},
        {Xb, "ON ERROR STOP", {0x9B, 0xA5, 0x98}},
        {Xb, "PRINT USING 300:X", {0x9C, 0xED, 0xC9, 0x01, 0x2C, 0xB5, 'X'}},
        {Xb, "DISPLAY USING \"#\":X", {0xA2, 0xED, 0xC7, 1, '#', 0xB5, 'X'}},
        {Xb, "ON X GOSUB 10,20 :: RESTORE 30",
         {0x9B, 'X', 0x87, 0xC9, 0, 10, 0xB3, 0xC9, 0, 20, 0x82, 0x94, 0xC9, 0, 30}},
        {Xb, "IF X THEN PRINT ELSE 20", {0x84, 'X', 0xB0, 0x9C, 0x81, 0xC9, 0, 20}},
        // IMAGE's format, SUB's name, GO SUB's line number.
        {Xb, "IMAGE TOTAL: $###.##, OK", {0xA3, 0xC8, 18, 'T', 'O', 'T', 'A', 'L', ':', ' ', '$', '#', '#', '#', '.',
                                          '#', '#', ',', ' ', 'O', 'K'}},
        {Xb, "IMAGE \"## \"", {0xA3, 0xC7, 3, '#', '#', ' '}},
        {Xb, "SUB MOVE(A,B$)", {0xA1, 0xC8, 4, 'M', 'O', 'V', 'E', 0xB7, 'A', 0xB3, 'B', '$', 0xB6}},
        {Xb, "GO SUB 300", {0x85, 0xA1, 0xC9, 0x01, 0x2C}},
        // ! and REM keep the rest of the line as typed, keywords as letters.
        {Xb, "X=1 !SEE GOTO 10", {'X', 0xBE, 0xC8, 1, '1', 0x83, 'S', 'E', 'E', ' ', 'G', 'O', 'T', 'O', ' ', '1', '0'}},
        {Xb, "! \"CHR$\" TOTAL", {0x83, ' ', '"', 'C', 'H', 'R', '$', '"', ' ', 'T', 'O', 'T', 'A', 'L'}},
        {Xb, "! REM", {0x83, 0x20, 0x52, 0x45, 0x4D}},
        {Xb, "REM GOTO", {0x9A, ' ', 'G', 'O', 'T', 'O'}},
        // An empty DATA item stores nothing, "" a quoted empty string.
        {Ti, "DATA ,A,,B,\"\",C,", {0x93, 0xB3, 0xC8, 0x01, 0x41, 0xB3, 0xB3, 0xC8, 0x01, 0x42, 0xB3, 0xC7, 0x00, 0xB3,
                                   0xC8, 0x01, 0x43, 0xB3}},
        {Ti, "DATA  , ", {0x93, 0xB3}},
        // Every number in a row after THEN and ELSE is a line number; a name ends the row.
        {Xb, "IF A THEN 100 200 300 ELSE 100 200 300",
         {0x84, 'A', 0xB0, 0xC9, 0, 100, 0xC9, 0, 200, 0xC9, 0x01, 0x2C, 0x81, 0xC9, 0, 100, 0xC9, 0, 200, 0xC9, 0x01, 0x2C}},
        {Ti, "IF A THEN 100 200 ELSE 300", {0x84, 'A', 0xB0, 0xC9, 0, 100, 0xC9, 0, 200, 0x81, 0xC9, 0x01, 0x2C}},
        {Xb, "IF A THEN 100ELSE B=5", {0x84, 'A', 0xB0, 0xC9, 0, 100, 0x81, 'B', 0xBE, 0xC8, 1, '5'}},
        // A number may end in E; the sign after E belongs to it.
        {Ti, "X=1.E", {'X', 0xBE, 0xC8, 0x03, 0x31, 0x2E, 0x45}},
        {Ti, "X=1E+08-1.E+99", {'X', 0xBE, 0xC8, 5, '1', 'E', '+', '0', '8', 0xC2, 0xC8, 6, '1', '.', 'E', '+', '9', '9'}},
        {Ti, "X=2E-A", {'X', 0xBE, 0xC8, 2, '2', 'E', 0xC2, 'A'}},
        // TI BASIC's names take [ ] \\ @ _ and digits after them; Extended BASIC's only @ and _.
        {Ti, "A[1]=\\B2+_@]", {0x41, 0x5B, 0x31, 0x5D, 0xBE, '\\', 'B', '2', 0xC1, '_', '@', ']'}},
        {Xb, "A[1]", {'A', '[', 0xC8, 1, '1', ']'}},
    };
    for (const StatementCase& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(basic::TokeniseStatement(c.text, c.dialect), c.tokens);
    }
}

TEST(TokeniserTest, LinesInAnyOrderALaterOneReplacing) {
    // Blanks the console would not store do not count towards the length of a line.
    const auto lines = basic::TokeniseText("\xEF\xBB\xBF" "20 END\r\n\n  10 PRINT \n20 STOP\n30 PRINT" +
                                           std::string(120, ' ') + "X\n")
                           .lines;
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].number, 10);
    EXPECT_EQ(lines[0].tokens, Tokens{0x9C});
    EXPECT_EQ(lines[1].number, 20);
    EXPECT_EQ(lines[1].tokens, Tokens{0x98});
    EXPECT_EQ(lines[2].tokens, (Tokens{0x9C, 'X'}));
}

struct Choice {
    const char* text;
    Dialect dialect;
    std::string why;
};

Tokens operator+(Tokens a, const Tokens& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(TokeniserTest, ATextIsExtendedBasicWhenItUsesWhatOnlyExtendedBasicHasAsSyntax) {
    const auto at = [](const char* what) { return std::string("line 10 (text line 1): ") + what; };
    const Choice cases[] = {
        {"10 PRINT \"A\"::\"B\"\n20 REM ACCEPT\n30 PRINT \"ACCEPT\"", Ti, ""},
        {"10 PI=3.14159", Ti, ""},
        {"10 PRINT\n20 ACCEPT A", Xb, "line 20 (text line 2): ACCEPT as a statement is Extended BASIC; in TI BASIC ACCEPT is only a name"},
        {"10 A=1 :: B=2", Xb, at(":: outside PRINT and DISPLAY is Extended BASIC's statement separator; TI BASIC does not have it")},
        {"10 PRINT \"A\"::PRINT", Xb, at(":: before a statement is Extended BASIC; TI BASIC does not have it")},
        {"10 X=1 ! NOTE", Xb, at("! is Extended BASIC; TI BASIC does not have it")},
        {"10 SUB MOVE(A)", Xb, at("SUB outside GO SUB is Extended BASIC; TI BASIC does not have it")},
        {"10 IF X THEN PRINT", Xb, at("a statement after THEN is Extended BASIC; TI BASIC takes only line numbers there")},
        {"10 IF X THEN 5 ELSE A=1", Xb, at("a statement after ELSE is Extended BASIC; TI BASIC takes only line numbers there")},
        {"10 DISPLAY AT(1,1):\"A\"", Xb, at("DISPLAY AT is Extended BASIC; in TI BASIC AT is only a name")},
        {"10 DISPLAY ERASE ALL", Xb, at("DISPLAY ERASE is Extended BASIC; in TI BASIC ERASE is only a name")},
        {"10 IMAGE $##.##", Xb, at("IMAGE as a statement is Extended BASIC; in TI BASIC IMAGE is only a name")},
        {"10 SUBEND", Xb, at("SUBEND as a statement is Extended BASIC; in TI BASIC SUBEND is only a name")},
        {"10 RUN \"DSK1.A\"", Xb, at("RUN as a statement is Extended BASIC; in TI BASIC RUN is only a name")},
        {"10 ON ERROR 100", Xb, at("ERROR before a number is Extended BASIC; in TI BASIC ERROR is only a name")},
        {"10 ON WARNING NEXT", Xb, at("WARNING NEXT is Extended BASIC; in TI BASIC WARNING is only a name")},
        {"10 PRINT USING \"##\":X", Xb, at("USING before a string is Extended BASIC; in TI BASIC USING is only a name")},
        {"10 PRINT #1,USING 20:X", Xb, at("USING before a number is Extended BASIC; in TI BASIC USING is only a name")},
        {"10 IF A OR B THEN 10", Xb, at("A OR is Extended BASIC; in TI BASIC OR is only a name")},
        {"10 IF A=1 AND B THEN 10", Xb, at("AND after a number is Extended BASIC; in TI BASIC AND is only a name")},
        {"10 IF NOT B THEN 10", Xb, at("NOT B is Extended BASIC; in TI BASIC NOT is only a name")},
        {"10 X=(A)XOR B", Xb, at("XOR after ) is Extended BASIC; in TI BASIC XOR is only a name")},
        {"10 X=\"A\"OR B", Xb, at("OR after a string is Extended BASIC; in TI BASIC OR is only a name")},
        {"10 OPEN #1:\"DSK1.A\",TEMPORARY", Xb, at("OPEN with TEMPORARY is Extended BASIC; in TI BASIC TEMPORARY is only a name")},
        {"10 PRINT BEEP #1", Xb, at("BEEP before # is Extended BASIC; in TI BASIC BEEP is only a name")},
    };
    for (const Choice& c : cases) {
        SCOPED_TRACE(c.text);
        const basic::TokenisedText tokenised = basic::TokeniseText(c.text);
        EXPECT_EQ(tokenised.dialect, c.dialect);
        EXPECT_EQ(tokenised.why, c.why);
        EXPECT_EQ(tokenised.lines.back().tokens, basic::TokeniseText(c.text, c.dialect).lines.back().tokens);
        // Given as TI BASIC, the text is refused for the same reason.
        if (c.dialect == Xb) {
            try {
                basic::TokeniseText(c.text, Ti);
                ADD_FAILURE() << "taken as TI BASIC";
            } catch (const basic::ExtendedBasicOnly& error) {
                EXPECT_EQ(error.what(), c.why);
            }
        }
    }
}

// Every keyword that Extended BASIC adds and TI BASIC reads as a name, used
// as a name wherever TI BASIC has one: the text stays TI BASIC, its words
// stored as letters, the same tokens as given as TI BASIC, and it lists back.
TEST(TokeniserTest, ExtendedBasicKeywordsUsedAsNamesLeaveATextTiBasic) {
    std::vector<std::string> words;
    for (int b = 0x80; b <= 0xFF; ++b)
        if (const basic::Token* token = basic::FindToken(std::uint8_t(b));
            token && token->dialect == Xb && !token->text.empty() && basic::IsLetter(token->text.front()))
            words.emplace_back(token->text);
    EXPECT_EQ(words.size(), 27u);
    for (const std::string& w : words) {
        SCOPED_TRACE(w);
        const std::string text = "10 " + w + "=1\n20 " + w + "(2)=" + w + "*3\n30 IF " + w + " THEN 10\n40 PRINT " + w +
                                 ";" + w + "(1):" + w + "\n50 FOR I=" + w + " TO " + w + " STEP " + w +
                                 "\n60 ON " + w + " GOTO 10,20\n70 LET " + w + "=-" + w + "\n";
        const basic::TokenisedText tokenised = basic::TokeniseText(text);
        EXPECT_EQ(tokenised.dialect, Ti);
        EXPECT_EQ(tokenised.why, "");
        const basic::TokenisedText given = basic::TokeniseText(text, Ti);
        ASSERT_EQ(tokenised.lines.size(), given.lines.size());
        for (std::size_t i = 0; i < given.lines.size(); ++i) EXPECT_EQ(tokenised.lines[i].tokens, given.lines[i].tokens);
        EXPECT_EQ(tokenised.lines[0].tokens, (Tokens(w.begin(), w.end()) + Tokens{0xBE, 0xC8, 1, '1'}));
        const basic::Listing listing = basic::ListProgram(basic::BuildImage(tokenised.lines));
        EXPECT_EQ(listing.dialect, Ti);
        EXPECT_EQ(basic::ListingText(listing), text);
    }
}

std::string Repeated(const std::string& text, int times) {
    std::string repeated;
    for (int i = 0; i < times; ++i) repeated += text;
    return repeated;
}

struct BadText {
    std::optional<Dialect> dialect; // none: the text chooses
    std::string text;
    const char* message;
};

TEST(TokeniserTest, ATextItRefusesNamesTheLine) {
    const BadText cases[] = {
        {{}, "", "the text holds no program line"},
        {{}, "10 END\nPRINT", "text line 2: a program line starts with its line number"},
        {{}, "0 END", "text line 1: the line number 0 is outside 1 to 32767"},
        {{}, "32768 END", "text line 1: the line number 32768 is outside 1 to 32767"},
        {{}, "10", "line 10 (text line 1): no statement after the line number"},
        {{}, "10 PRINT \"HI", "line 10 (text line 1): the string has no closing quote"},
        {{}, "10 PRINT \"HI\n20 ACCEPT A", "line 10 (text line 1): the string has no closing quote"},
        {Ti, "5 END\n10 ACCEPT A", "line 10 (text line 2): ACCEPT as a statement is Extended BASIC; in TI BASIC ACCEPT is only a name"},
        {Ti, "10 ON ERROR STOP", "line 10 (text line 1): ERROR STOP is Extended BASIC; in TI BASIC ERROR is only a name"},
        {{}, "# top of memory 3FFF\n10 END", "text line 1: a line of # before the program is its top of memory, as \"# top of memory >3FFF\""},
        {{}, "10 END\n# top of memory >3FFF", "text line 2: a program line starts with its line number"},
        {Ti, "10 CALL CLEAR :: PRINT",
         "line 10 (text line 1): :: outside PRINT and DISPLAY is Extended BASIC's statement separator; TI BASIC does "
         "not have it"},
        {Ti, "10 PRINT \"A\"::PRINT", "line 10 (text line 1): :: before a statement is Extended BASIC; TI BASIC does not have it"},
        {Ti, "10 A=1 ! NOTE", "line 10 (text line 1): ! is Extended BASIC; TI BASIC does not have it"},
        {Ti, "10 SUB X", "line 10 (text line 1): SUB outside GO SUB is Extended BASIC; TI BASIC does not have it"},
        {{}, "10 IF X<>1T HEN 10", "line 10 (text line 1): two names in a row, the second HEN"},
        {{}, "1 RPT $2", "line 1 (text line 1): a blank inside the name RPT $; the console would make it RPT$"},
        {Xb, "1 A$=A $", "line 1 (text line 1): a blank inside the name A $; the console would make it A$"},
        {{}, "10 GOTO 40000", "line 10 (text line 1): the line number 40000 is outside 1 to 32767"},
        {{}, "10 ACCEPT A\n20 ON ERROR 0", "line 20 (text line 2): the line number 0 is outside 1 to 32767"},
        {Xb, "10 RUN 32768", "line 10 (text line 1): the line number 32768 is outside 1 to 32767"},
        {{}, "10 PRINT \xC3\xA9", "line 10 (text line 1): the character >C3 outside a string or a remark"},
        {{}, "10 ABCDEFGHIJKLMNOP=1",
         "line 10 (text line 1): the name ABCDEFGHIJKLMNOP has 16 characters, more than the 15 of a name"},
        {Xb, "10 CALL ABCDEFGHIJKLMNO$",
         "line 10 (text line 1): the name ABCDEFGHIJKLMNO$ has 16 characters, more than the 15 of a name"},
        {Xb, "10 IMAGE \"##\" X", "line 10 (text line 1): an IMAGE string must end the line"},
        {Xb, "10 X=1 ! A\x81", "line 10 (text line 1): the character >81 after ! is the token of ELSE, and the console "
                            "lists it so"},
        // What a line's length byte counts: the tokens and the closing 0.
        {{}, "10 DATA " + Repeated("A,", 64) + "A", "line 10 (text line 1): 260 bytes of tokens, more than the 254 a line can hold"},
        {Xb, "10 A=1" + std::string(4, ' ') + Repeated("::A=1", 44),
         "line 10 (text line 1): 269 bytes of tokens, more than the 254 a line can hold"},
    };
    for (const BadText& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            basic::TokeniseProgram(c.text, c.dialect);
            ADD_FAILURE() << "no error";
        } catch (const basic::TextError& error) {
            EXPECT_STREQ(error.what(), c.message);
        }
    }
    EXPECT_THROW(basic::TokeniseStatement("PRINT \"" + std::string(256, 'A') + "\""), basic::TextError);
}

struct LongLine {
    Dialect dialect;
    std::string text;
    const char* note; // empty: none
};

// A line longer than the console takes typed goes in all the same (a console
// stores such a line edited longer), with a note naming it; its length is
// what it takes typed with the fewest blanks.
TEST(TokeniserTest, ALineLongerThanTypedGoesInWithANote) {
    const std::string start = "1 PRINT : :A" + Repeated(" :: PRINT : :A", 11); // 1PRINT: :A::PRINT: :A... typed
    const LongLine cases[] = {
        // 10PRINT"A...A";X
        {Ti, "10 PRINT \"" + std::string(101, 'A') + "\" ; X", ""},
        {Ti, "10 PRINT \"" + std::string(103, 'A') + "\" ; X",
         "line 10 (text line 1): 114 characters typed at the fewest, more than the 112 the console takes typed in one "
         "line; stored as a line edited longer"},
        {Xb, "10 PRINT \"" + std::string(131, 'A') + "\";X",
         "line 10 (text line 1): 142 characters typed at the fewest, more than the 140 the console takes typed in one "
         "line; stored as a line edited longer"},
        {Xb, "10 PRINT \"" + std::string(103, 'A') + "\";X", ""},
        // Typed as 1A=1::A=1... it has 139 characters; LIST shows 194.
        {Xb, "1 A=1" + Repeated(" :: A=1", 27), ""},
        {Xb, "1 A=1" + Repeated(" :: A=1", 28),
         "line 1 (text line 1): 144 characters typed at the fewest, more than the 140 the console takes typed in one "
         "line; stored as a line edited longer"},
        // Blanks count between two colons, in a remark and in a string.
        {Xb, start + " ::  !   A", ""},
        {Xb, start + " :: A$=\"  \"", ""},
        {Xb, start + " :: !      A",
         "line 1 (text line 1): 141 characters typed at the fewest, more than the 140 the console takes typed in one "
         "line; stored as a line edited longer"},
    };
    for (const LongLine& c : cases) {
        SCOPED_TRACE(c.text);
        const basic::TokenisedText tokenised = basic::TokeniseText(c.text, c.dialect);
        EXPECT_EQ(tokenised.notes, std::string(c.note).empty() ? std::vector<std::string>{}
                                                                : std::vector<std::string>{c.note});
        EXPECT_EQ(tokenised.lines.front().tokens, basic::TokeniseStatement(c.text.substr(c.text.find(' ')), c.dialect));
    }
}

// Blanks at the end of a remark are stored; elsewhere they are not.
TEST(TokeniserTest, BlanksAtTheEndOfARemarkAreKept) {
    const auto lines = basic::TokeniseText("100 REM SPIELAUTOMAT \r\n110 X=1 !  \r\r\n120 PRINT  \t\n", Xb).lines;
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].tokens, (Tokens{0x9A, ' ', 'S', 'P', 'I', 'E', 'L', 'A', 'U', 'T', 'O', 'M', 'A', 'T', ' '}));
    EXPECT_EQ(lines[1].tokens, (Tokens{'X', 0xBE, 0xC8, 1, '1', 0x83, ' ', ' '}));
    EXPECT_EQ(lines[2].tokens, Tokens{0x9C});
}

// A top-of-memory line before the program names the image's top.
TEST(TokeniserTest, TheTopOfMemoryLine) {
    EXPECT_EQ(basic::TokeniseText("10 END\n").top, std::nullopt);
    EXPECT_EQ(basic::TokeniseText("\n# top of memory >3fff \r\n10 END\n").top, 0x3FFF);
    const std::vector<std::uint8_t> image = basic::TokeniseProgram("# top of memory >3FFF\n10 END\n");
    EXPECT_EQ(basic::ReadImage(image).top, 0x3FFF);
    EXPECT_EQ(image, basic::BuildImage({{10, {0x8B}}}, 0x3FFF));
}

} // namespace
