// The lister on the sample program, on images written by hand for the edges
// (the highest line number, a line of the greatest length, quotes in a string,
// remark bytes that look like tokens, Extended BASIC, a protected program), on
// the console's habits of spacing, each line going back in as its tokens, and
// on images that are not programs, each with its message.
#include "ByteFiles.h"
#include "Lister.h"
#include "ProgramFile.h"
#include "Tokeniser.h"

#include <gtest/gtest.h>

namespace {

using basic::Dialect;

// The listing's text, or "error: " and the reason.
std::string List(const Bytes& image, Dialect* dialect = nullptr) {
    try {
        const basic::Listing listing = basic::ListProgram(image);
        if (dialect) *dialect = listing.dialect;
        return basic::ListingText(listing);
    } catch (const basic::NotAProgram& why) {
        return std::string("error: ") + why.what();
    }
}

Bytes Image(std::vector<basic::ProgramLine> lines) { return basic::BuildImage(lines); }

Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(ListerTest, ListsTheSampleProgramExactly) {
    const Bytes image = basic::ReadProgramImage(LORVENIX_SOURCE_DIR "/samples/HELLO");
    EXPECT_EQ(image.size(), 192u); // three records, the program and its zero padding
    Dialect dialect = Dialect::ExtendedBasic;
    EXPECT_EQ(List(image, &dialect), "10 PRINT \"HELLO FROM LORVENIX!\"\n"
                                     "20 PRINT \"THIS PROGRAM CAME TO YOU\"\n"
                                     "30 PRINT \"ON A TAPE MADE BY OUR\"\n"
                                     "40 PRINT \"WRITE COMMAND.\"\n"
                                     "50 END\n");
    EXPECT_EQ(dialect, Dialect::TiBasic);
}

TEST(ListerTest, TheHighestLineNumberInAnImageWrittenByHand) {
    // Header: check word, table end, table start, top; one entry; the line END.
    const Bytes image = {0x00, 0x05, 0x37, 0xD4, 0x37, 0xD1, 0x37, 0xD7, //
                         0x7F, 0xFF, 0x37, 0xD6,                         //
                         0x02, 0x8B, 0x00};
    EXPECT_EQ(List(image), "32767 END\n");
    EXPECT_EQ(basic::BuildImage({{32767, {0x8B}}}), image);
}

TEST(ListerTest, ALineOfTheGreatestLengthAndQuotesInAString) {
    // PRINT, a quoted string of 251 characters: 254 bytes and the closing 0.
    std::vector<std::uint8_t> longest = {0x9C, 0xC7, 251};
    longest.insert(longest.end(), 251, 'A');
    const Bytes image = Image({{1, longest}, {2, {0x9C, 0xC7, 4, '"', 'H', 'I', '"'}}});
    EXPECT_EQ(image[image.size() - 256], 255); // the length byte of line 1, the highest line in memory
    EXPECT_EQ(List(image), "1 PRINT \"" + std::string(251, 'A') + "\"\n2 PRINT \"\"\"HI\"\"\"\n");
}

TEST(ListerTest, RemarkBytesComeOutAsTheyAre) {
    // Only a name's character right behind REM (stored so by another tool,
    // never by a console) gets a blank before it, or REMX would read back as a name.
    EXPECT_EQ(List(Image({{10, {0x9A, ' ', 'A', 0x9C, 'B', ' '}}, {20, {0x9A}}, {30, {0x9A, 'X'}}, {40, {0x9A, '$'}},
                          {50, {0x9A, '+'}}})),
              "10 REM A\x9C" "B \n20 REM\n30 REM X\n40 REM $\n50 REM+\n");
}

TEST(ListerTest, ExtendedBasicTokensAreListedAndNamed) {
    const std::vector<std::uint8_t> call = {0x9D, 0xC8, 5, 'C', 'L', 'E', 'A', 'R', 0x82, 0xA4, 0xF0, 0xB7,
                                            0xC8, 1,    '1', 0xB3, 0xC8, 1,  '1', 0xB6, 0xB5, 'A', '$',
                                            0x83, ' ', 'H', 'I'};
    const std::vector<std::uint8_t> logic = {0x84, 'A', 0xBB, 0xBD, 'B', 0xB0, 0xC9, 0x00, 0x0A};
    Dialect dialect = Dialect::TiBasic;
    EXPECT_EQ(List(Image({{10, call}, {20, logic}}), &dialect),
              "10 CALL CLEAR :: ACCEPT AT(1,1):A$ ! HI\n20 IF A AND NOT B THEN 10\n");
    EXPECT_EQ(dialect, Dialect::ExtendedBasic);
    // REM right before ], which TI BASIC would read as a name's.
    EXPECT_EQ(List(Image({{10, {0x9A, ']', 'X'}}}), &dialect), "10 REM]X\n");
    EXPECT_EQ(dialect, Dialect::ExtendedBasic);
    // The two colons of TI BASIC's PRINT are listed apart too.
    EXPECT_EQ(List(Image({{10, {0x9C, 0xB5, 0xB5, 'X'}}}), &dialect), "10 PRINT : :X\n");
    EXPECT_EQ(dialect, Dialect::TiBasic);
}

TEST(ListerTest, AProtectedProgramIsListedAndSaysSo) {
    Bytes image = Image({{10, {0x8B}}}); // table >37D1..>37D4: check word >0005
    ASSERT_EQ(image[1], 0x05);
    image[0] = 0xFF;
    image[1] = 0xFB; // -(>0005)
    const basic::Listing listing = basic::ListProgram(image);
    EXPECT_TRUE(listing.protectedProgram);
    EXPECT_EQ(listing.dialect, Dialect::ExtendedBasic);
    EXPECT_EQ(basic::ListingText(listing), "10 END\n");
    EXPECT_FALSE(basic::ListProgram(Image({{10, {0x8B}}})).protectedProgram);
}

struct Habit {
    const char* listed; // the statement as the console lists it
    std::vector<std::uint8_t> tokens;
    Dialect dialect = Dialect::ExtendedBasic; // the dialect it goes back in as
};

Bytes Letters(std::string_view text) { return Bytes(text.begin(), text.end()); }

// The console's habits, with the examples and the bytes they were seen with:
// each line of tokens lists as the console lists it, and the listed line goes
// back in as the same tokens.
TEST(ListerTest, ListsAsTheConsoleListsAndTheLineGoesBackIn) {
    constexpr auto Ti = Dialect::TiBasic;
    const Habit habits[] = {
        // :: right behind ) and ;, else with a blank before; always one after.
        {"CALL KEY(0,K,S):: IF S=0 THEN 100",
         {0x9D, 0xC8, 3, 'K', 'E', 'Y', 0xB7, 0xC8, 1, '0', 0xB3, 'K', 0xB3, 'S', 0xB6, 0x82, 0x84, 'S', 0xBE, 0xC8,
          1, '0', 0xB0, 0xC9, 0, 100}},
        {"PRINT A;:: Q=0", {0x9C, 'A', 0xB4, 0x82, 'Q', 0xBE, 0xC8, 1, '0'}},
        {"GOSUB 2050 :: IF N THEN 520", {0x87, 0xC9, 0x08, 0x02, 0x82, 0x84, 'N', 0xB0, 0xC9, 0x02, 0x08}},
        {"Y=1 :: GOSUB 1850", {'Y', 0xBE, 0xC8, 1, '1', 0x82, 0x87, 0xC9, 0x07, 0x3A}},
        {"RETURN :: END", {0x88, 0x82, 0x8B}},
        // Two print separators: : :, never ::.
        {"PRINT \"A\": :\"B\"", {0x9C, 0xC7, 1, 'A', 0xB5, 0xB5, 0xC7, 1, 'B'}},
        {"DISPLAY AT(1,1): :\" NR.\"",
         {0xA2, 0xF0, 0xB7, 0xC8, 1, '1', 0xB3, 0xC8, 1, '1', 0xB6, 0xB5, 0xB5, 0xC7, 4, ' ', 'N', 'R', '.'}},
        {"PRINT : : : :: GOTO 210", {0x9C, 0xB5, 0xB5, 0xB5, 0x82, 0x86, 0xC9, 0, 210}},
        {"DISPLAY AT(4,2):\"WAEHLEN:\": :TAB(4)",
         {0xA2, 0xF0, 0xB7, 0xC8, 1, '4', 0xB3, 0xC8, 1, '2', 0xB6, 0xB5, 0xC7, 8, 'W', 'A', 'E', 'H', 'L', 'E', 'N',
          ':', 0xB5, 0xB5, 0xFC, 0xB7, 0xC8, 1, '4', 0xB6}},
        {"PRINT A;: :B", {0x9C, 'A', 0xB4, 0xB5, 0xB5, 'B'}},
        {"PRINT : :X", {0x9C, 0xB5, 0xB5, 'X'}, Ti},
        // REM and ! followed by what was stored, as typed, no blank added;
        // bytes of 128 to 255 are the user's characters.
        {"! REM", {0x83, 0x20, 0x52, 0x45, 0x4D}},
        {"A :: !B :: C", {'A', 0x82, 0x83, 'B', ' ', ':', ':', ' ', 'C'}},
        {"!PRINT\"PRINT\"PRINT\"PRINT", Bytes{0x83} + Letters("PRINT\"PRINT\"PRINT\"PRINT")},
        {"! IF THEN 100 ELSE CALL CLEAR", Bytes{0x83} + Letters(" IF THEN 100 ELSE CALL CLEAR")},
        {"X=1 ! ELSE = SONST", Bytes{'X', 0xBE, 0xC8, 1, '1', 0x83} + Letters(" ELSE = SONST")},
        {"!\x80OPEN", Bytes{0x83, 0x80} + Letters("OPEN")},
        {"REM    A  B  C", {0x9A, ' ', ' ', ' ', ' ', 'A', ' ', ' ', 'B', ' ', ' ', 'C'}},
        {"REM +", {0x9A, ' ', '+'}},
        {"REM+", {0x9A, '+'}},
        {"REM PRINT\x9C", {0x9A, ' ', 'P', 'R', 'I', 'N', 'T', 0x9C}},
        {"REM SPIELAUTOMAT ", Bytes{0x9A} + Letters(" SPIELAUTOMAT "), Ti},
        // A blank between a name and #.
        {"A=B<C>D(E)F^G #H", {'A', 0xBE, 'B', 0xBF, 'C', 0xC0, 'D', 0xB7, 'E', 0xB6, 'F', 0xC5, 'G', 0xFD, 'H'}},
        {"PRINT #1:A", {0x9C, 0xFD, 0xC8, 1, '1', 0xB5, 'A'}, Ti},
        // A quoted string directly behind a name, OR and BEEP; behind THEN with a blank.
        {"A\"B\" :: \"A\" B\"C\"", {'A', 0xC7, 1, 'B', 0x82, 0xC7, 1, 'A', 'B', 0xC7, 1, 'C'}},
        {"A\"B\" OR\"C\" THEN \"D\" BEEP\"E\"",
         {'A', 0xC7, 1, 'B', 0xBA, 0xC7, 1, 'C', 0xB0, 0xC7, 1, 'D', 0xEE, 0xC7, 1, 'E'}},
        {"CALL A\"B\"", {0x9D, 0xC8, 1, 'A', 0xC7, 1, 'B'}},
        {"PRINT 1 \"B\" AND \"C\"", {0x9C, 0xC8, 1, '1', 0xC7, 1, 'B', 0xBB, 0xC7, 1, 'C'}},
        // A blank after USING before a comma.
        {"PRINT A OR,USING ,:,B", {0x9C, 'A', 0xBA, 0xB3, 0xED, 0xB3, 0xB5, 0xB3, 'B'}},
        // A blank after TO and STEP before ( and a unary minus.
        {"FOR JJ=1 TO (MM-1)", {0x8C, 'J', 'J', 0xBE, 0xC8, 1, '1', 0xB1, 0xB7, 'M', 'M', 0xC2, 0xC8, 1, '1', 0xB6}},
        {"FOR J=15 TO -15 STEP -2",
         {0x8C, 'J', 0xBE, 0xC8, 2, '1', '5', 0xB1, 0xC2, 0xC8, 2, '1', '5', 0xB2, 0xC2, 0xC8, 1, '2'}},
        {"FOR I=A TO B STEP (C)", {0x8C, 'I', 0xBE, 'A', 0xB1, 'B', 0xB2, 0xB7, 'C', 0xB6}, Ti},
        {"FOR J=1 TO N-1", {0x8C, 'J', 0xBE, 0xC8, 1, '1', 0xB1, 'N', 0xC2, 0xC8, 1, '1'}},
        // An empty DATA item: nothing stored, nothing listed.
        {"DATA ,A,,B,\"\",C,", {0x93, 0xB3, 0xC8, 0x01, 0x41, 0xB3, 0xB3, 0xC8, 0x01, 0x42, 0xB3, 0xC7, 0x00, 0xB3,
                                0xC8, 0x01, 0x43, 0xB3}, Ti},
        // Line numbers in a row after THEN and ELSE.
        {"IF A THEN 100 200 300 ELSE 100 200 300",
         {0x84, 'A', 0xB0, 0xC9, 0, 100, 0xC9, 0, 200, 0xC9, 0x01, 0x2C, 0x81, 0xC9, 0, 100, 0xC9, 0, 200, 0xC9, 0x01, 0x2C}, Ti},
        // Numbers ending in E, and with a signed exponent; a sign after a
        // number ending in E is parted from it, or it would read back as its exponent's.
        {"X=1.E +1E+08-1.E+99",
         Bytes{'X', 0xBE, 0xC8, 3} + Letters("1.E") + Bytes{0xC1, 0xC8, 5} + Letters("1E+08") + Bytes{0xC2, 0xC8, 6} +
             Letters("1.E+99"), Ti},
        // TI BASIC's names with [ ] \\ and digits after them.
        {"A[1]=B\\2", {0x41, 0x5B, 0x31, 0x5D, 0xBE, 'B', '\\', '2'}, Ti},
    };
    for (const Habit& h : habits) {
        SCOPED_TRACE(h.listed);
        Dialect dialect = Dialect::TiBasic;
        const std::string listed = basic::ListLine({10, h.tokens}, dialect);
        EXPECT_EQ(listed, h.listed);
        EXPECT_EQ(basic::TokeniseStatement(listed, h.dialect), h.tokens);
    }
}

// Keyword tokens after ! (in images made by other means than typing) are
// listed as their keywords.
TEST(ListerTest, KeywordTokensAfterTheTailRemarkAreListedAsKeywords) {
    Dialect dialect = Dialect::TiBasic;
    const Bytes tokens = {0x83, 0x9C, '"', 0x9C, ' ', 0x84, 0xB0, 0xD6};
    EXPECT_EQ(basic::ListLine({10, tokens}, dialect), "!PRINT\"PRINT IFTHENCHR$");
    EXPECT_EQ(dialect, Dialect::ExtendedBasic);
}

TEST(ListerTest, LinesComeInAscendingOrderWhateverTheTableSays) {
    Bytes image = Image({{10, {0x8B}}, {20, {0x98}}});
    // Swap the two table entries: line 10 first, then line 20.
    std::swap_ranges(image.begin() + 8, image.begin() + 12, image.begin() + 12);
    EXPECT_EQ(List(image), "10 END\n20 STOP\n");
}

struct BadImage {
    const char* what;
    Bytes image;
    const char* message;
};

Bytes Patched(Bytes image, std::size_t at, std::initializer_list<std::uint8_t> bytes) {
    std::copy(bytes.begin(), bytes.end(), image.begin() + long(at));
    return image;
}

TEST(ListerTest, AnImageThatIsNotAProgramSaysWhy) {
    const Bytes good = Image({{10, {0x9C, 0xC7, 2, 'H', 'I'}}}); // table >37CD..>37D0, line at >37D2
    ASSERT_EQ(List(good), "10 PRINT \"HI\"\n");
    const auto line = [](std::vector<std::uint8_t> tokens) { return Image({{10, tokens}}); };
    const BadImage cases[] = {
        {"short", {0, 0, 0, 0, 0}, "only 5 bytes, fewer than the 8 of a program's header"},
        {"zeros", Bytes(192, 0), "the line number table >0000 to >0000 is not a whole number of 4-byte entries"},
        {"check", Patched(good, 1, {0x04}), "the check word >0004 does not match the line number table >37CD to >37D0"},
        {"top", Patched(good, 6, {0x37, 0xCF}), "the top of the program >37CF is not above"},
        {"cut", Bytes(good.begin(), good.end() - 1), "the program runs from >37CD to >37D7, 11 bytes, past the end of the file's 10 bytes"},
        {"number", Patched(good, 8, {0, 0}), "the line number table holds the line number 0, outside 1 to 32767"},
        {"pointer", Patched(good, 10, {0x37, 0xD0}), "line 10 starts at >37D0, outside the program's lines >37D1 to >37D7"},
        {"length", Patched(good, 12, {7}), "line 10 of 7 bytes at >37D2 runs past the top of the program >37D7"},
        {"zero", Patched(good, 12, {0}), "line 10 has the length 0"},
        {"end", Patched(good, 12, {5}), "line 10 does not end in a 0 byte at >37D6"},
        {"token", line({0x9C, 0xC6}), "line 10: unknown token >C6 at byte 2"},
        {"string", line({0x9C, 0xC7, 3, 'H', 'I'}), "line 10: a string of 3 bytes runs past the end of the line"},
        {"length byte", line({0x9C, 0xC8}), "line 10: a string token without its length at the end of the line"},
        {"line number", line({0x86, 0xC9, 0}), "line 10: a line number token runs past the end of the line"},
        {"nul", line({0x9C, 0, 'A'}), "line 10: unknown token >00 at byte 2"},
    };
    for (const BadImage& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string listed = List(c.image);
        EXPECT_NE(listed.find(std::string("error: ") + c.message), std::string::npos) << listed;
    }
}

TEST(ListerTest, AFileTooShortForATapeFileHeader) {
    const std::string path = testing::TempDir() + "lister-short";
    WriteAll(path, Bytes(100, 0));
    EXPECT_THROW(
        {
            try {
                basic::ReadProgramImage(path);
            } catch (const basic::NotAProgram& why) {
                EXPECT_STREQ(why.what(), "only 100 bytes, shorter than the 128-byte header of a TI file");
                throw;
            }
        },
        basic::NotAProgram);
}

} // namespace
