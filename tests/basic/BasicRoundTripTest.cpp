// Programs that use every TI BASIC and every Extended BASIC token, written in
// the console's spacing: tokenised, listed and tokenised again. The listing
// gives the text back and the second image is the first. Program images a
// console or this project saved: listed, tokenised and listed again, the
// listing stays and the image is the one saved, byte for byte.
#include "ByteFiles.h"
#include "Lister.h"
#include "ProgramFile.h"
#include "Tokeniser.h"
#include "Tokens.h"

#include <gtest/gtest.h>

#include <set>
#include <tuple>

namespace {

const char* const Programs[] = {
    // Flow of control.
    "10 REM ROUND TRIP\n"
    "20 OPTION BASE 1\n"
    "30 DIM A(10),B$(5)\n"
    "40 DEF F(X)=X*2+1\n"
    "50 RANDOMIZE\n"
    "60 FOR I=1 TO 10 STEP .5\n"
    "70 LET A(I)=INT(RND*6)+1\n"
    "80 NEXT I\n"
    "90 IF A(1)>=3 THEN 120 ELSE 130\n"
    "100 GO TO 140\n"
    "110 GO SUB 300\n"
    "120 GOSUB 300\n"
    "130 ON A(1)-2 GOTO 140,150,160\n"
    "140 BREAK 150,160\n"
    "150 UNBREAK\n"
    "160 TRACE\n"
    "170 UNTRACE\n"
    "180 STOP\n"
    "300 RETURN\n"
    "32767 END\n",
    // Strings, files and functions.
    "10 CALL CLEAR\n"
    "20 PRINT \"SAY \"\"HI\"\"\";TAB(5);\"\":\n"
    "30 INPUT \"NAME? \":N$\n"
    "40 A$=SEG$(N$,1,3)&CHR$(65)&STR$(LEN(N$))\n"
    "50 PRINT ASC(A$);POS(A$,\"B\",1);VAL(\"12\")\n"
    "60 DISPLAY A$\n"
    "70 READ X,Y$\n"
    "80 DATA 1.5E-3,HELLO WORLD,\"A,B\",,-7\n"
    "90 RESTORE 80\n"
    "100 OPEN #1:\"CS1\",SEQUENTIAL,INTERNAL,INPUT ,FIXED 64\n"
    "110 OPEN #2:\"DSK1.F\",RELATIVE,UPDATE,VARIABLE 80,PERMANENT\n"
    "120 OPEN #3:\"DSK1.G\",OUTPUT,APPEND,DISPLAY ,FIXED\n"
    "130 INPUT #1,REC 2:X\n"
    "140 PRINT #2:X^2/3\n"
    "150 IF EOF(1)THEN 170\n"
    "160 CLOSE #1\n"
    "170 DELETE \"DSK1.G\"\n"
    "180 PRINT ABS(-1);ATN(1);COS(0);EXP(1);LOG(2);SGN(-3);SIN(0);SQR(4);TAN(1)\n"
    "190 IF A$<>\"Y\" THEN 10\n"
    "200 CALL HCHAR(1,2,42,X<=1)\n"
    "210 REM   SPACES, \"QUOTES\" AND PRINT STAY\n"
    "220 PRINT\n"
    "230 PRINT \"A\": : : :\n",
    // TI BASIC's names with [ ] \\, Extended BASIC's keywords as names, a remark's blank at its end.
    "10 A[1]=\\B2+_@\n"
    "20 PI=4*ATN(1)\n"
    "30 ERROR=MAX(1)+MIN\n"
    "40 IF NOT(AT=1)THEN 10 ELSE 20\n"
    "50 REM MAX \n",
};

const char* const ExtendedPrograms[] = {
    "100 ! EXTENDED BASIC ROUND TRIP\n"
    "110 CALL CLEAR :: CALL SCREEN(8):: ON WARNING NEXT :: ON ERROR 500\n"
    "120 DISPLAY AT(1,1)ERASE ALL BEEP:\"NAME?\" :: ACCEPT AT(2,1)VALIDATE(UALPHA,DIGIT,NUMERIC,\"-\")SIZE(10)BEEP:N$\n"
    "130 IF N$=\"\" OR LEN(N$)>8 AND NOT X XOR Y THEN 120 ELSE PRINT USING 140:PI,MAX(1,2),MIN(3,4)\n"
    "140 IMAGE ###.## ##\n"
    "150 DISPLAY AT(5,1)SIZE(4):RPT$(\"*\",4):: DISPLAY USING \"##\":5\n"
    "160 OPEN #1:\"DSK1.F\",TEMPORARY,INTERNAL :: LINPUT #1:L$ :: CLOSE #1\n"
    "170 CALL MOVE(1,A$):: RUN \"DSK1.NEXT\"\n"
    "180 RUN 100\n"
    "500 ON ERROR STOP :: RETURN 170\n"
    "510 SUB MOVE(X,Y$)\n"
    "520 IF X THEN SUBEXIT\n"
    "530 SUBEND\n",
    // The console's habits: :: behind ) and ;, two print colons apart, blanks
    // after REM and ! as typed, keywords after !, a minus after TO and STEP.
    "1 ! REM\n"
    "3 REM    A  B  C\n"
    "7 REM +\n"
    "21 ! IF THEN 100 ELSE CALL CLEAR\n"
    "29 A :: !B :: C\n"
    "33 !PRINT\"PRINT\"PRINT\"PRINT\n"
    "40 CALL KEY(0,K,S):: IF S=0 THEN 40\n"
    "50 PRINT A;:: Q=0 :: GOSUB 2050 :: IF N THEN 520\n"
    "60 DISPLAY AT(4,2):\"WAEHLEN:\": :TAB(4):: PRINT : : : :: GOTO 210\n"
    "70 FOR J=15 TO -15 STEP -2 :: NEXT J\n"
    "210 BREAK 40,50 :: UNBREAK :: GO SUB 520\n"
    "520 RETURN\n"
    "2050 DATA 1,TWO WORDS,3,\"FOUR\"\n",
    // More of them: a remark's blank at its end, an empty DATA item, line
    // numbers in a row after THEN and ELSE, a number ending in E, the spacing
    // of # behind a name, of strings behind names, OR and BEEP, of USING before
    // a comma and of TO and STEP before (.
    "100 REM SPIELAUTOMAT \n"
    "110 DATA ,A,,B,\"\",C,\n"
    "120 IF A THEN 100 200 300 ELSE 100 200 300\n"
    "130 X=1.E :: Y=1E+08 :: Z=1.E+99\n"
    "140 A=B<C>D(E)F^G #H\n"
    "150 A\"B\" :: \"A\" B\"C\"\n"
    "160 CALL A\"B\" :: IF A\"B\" OR\"C\" THEN \"D\" BEEP\"E\"\n"
    "170 PRINT A OR,USING ,:,B\n"
    "180 FOR JJ=1 TO (MM-1)STEP (2):: NEXT JJ\n"
    "190 X=1 ! TRAILING BLANKS  \n",
};


void ExpectTheTextBack(const char* text, basic::Dialect dialect) {
    SCOPED_TRACE(text);
    const basic::TokenisedText tokenised = basic::TokeniseText(text);
    EXPECT_EQ(tokenised.dialect, dialect);
    const std::vector<std::uint8_t> image = basic::BuildImage(tokenised.lines);
    const basic::Listing listing = basic::ListProgram(image);
    EXPECT_EQ(listing.dialect, dialect);
    EXPECT_EQ(basic::ListingText(listing), text);
    EXPECT_EQ(basic::TokeniseProgram(basic::ListingText(listing), dialect), image);
}

TEST(BasicRoundTripTest, TextToImageToListingGivesTheTextBack) {
    for (const char* text : Programs) ExpectTheTextBack(text, basic::Dialect::TiBasic);
    for (const char* text : ExtendedPrograms) ExpectTheTextBack(text, basic::Dialect::ExtendedBasic);
}

// The token bytes of the programs' lines, without what follows REM and !.
std::set<int> TokensUsed(std::span<const char* const> texts) {
    std::set<int> used;
    for (const char* text : texts)
        for (const basic::ProgramLine& line : basic::TokeniseText(text).lines)
            for (std::size_t i = 0; i < line.tokens.size(); ++i) {
                const std::uint8_t b = line.tokens[i];
                if (b < 0x80) continue;
                used.insert(b);
                if (b == basic::code::Rem || b == basic::code::TailRemark) break;
                if (b == basic::code::QuotedString || b == basic::code::UnquotedString) i += line.tokens[i + 1] + 1;
                if (b == basic::code::LineNumber) i += 2;
            }
    return used;
}

TEST(BasicRoundTripTest, TheProgramsUseEveryTokenOfTheirDialect) {
    const std::set<int> ti = TokensUsed(Programs), xb = TokensUsed(ExtendedPrograms);
    for (int b = 0x80; b <= 0xFF; ++b) {
        const basic::Token* token = basic::FindToken(std::uint8_t(b));
        if (!token) continue;
        EXPECT_TRUE((token->dialect == basic::Dialect::TiBasic ? ti : xb).count(b)) << std::hex << b;
    }
}

struct SavedImage {
    const char* what;
    Bytes image;
    const char* listing;
};

// The program images a console saved (the start of a tape record recorded
// from a console without a disk controller, tests/data/recordings/README.md)
// and the sample's: the listing, with its top-of-memory line for the top other
// than the default, goes back in as the same image.
TEST(BasicRoundTripTest, ASavedImageListsAndGoesBackInByteForByte) {
    const Bytes sample = ReadAll(LORVENIX_SOURCE_DIR "/samples/HELLO");
    const SavedImage images[] = {
        {"console",
         {0x00, 0x1d, 0x3f, 0xf2, 0x3f, 0xef, 0x3f, 0xff, 0x00, 0x0a, 0x3f, 0xf4, 0x0c, 0x9c, 0xc7, 0x08, 'U', 'U',
          'U', 'U', 'U', 'U', 'U', 'U', 0x00},
         "# top of memory >3FFF\n10 PRINT \"UUUUUUUU\"\n"},
        {"sample", Bytes(sample.begin() + 128, sample.begin() + 128 + 130), nullptr},
    };
    for (const SavedImage& saved : images) {
        SCOPED_TRACE(saved.what);
        const std::string listing = basic::ListingFileText(basic::ListProgram(saved.image));
        if (saved.listing) {
            EXPECT_EQ(listing, saved.listing);
        }
        const std::vector<std::uint8_t> image = basic::TokeniseProgram(listing);
        EXPECT_EQ(image, saved.image);
        EXPECT_EQ(basic::ListingFileText(basic::ListProgram(image)), listing);
    }
}

// Lines of 110 to 210 characters as LIST shows them, such as programs saved
// by consoles hold (edited longer than they could be typed): each goes in
// whole, the ones longer than typing takes with a note, and lists back the same.
TEST(BasicRoundTripTest, LongStoredLinesGoInAndListBackTheSame) {
    const std::string xb =
        "100 CALL CLEAR :: CALL SCREEN(2):: FOR I=1 TO 9 :: CALL COLOR(I,16,1):: NEXT I :: DISPLAY AT(1,5):\"SPIELAUTOMAT\" "
        ":: DISPLAY AT(3,1):\"EINSATZ\" :: ACCEPT AT(3,9)VALIDATE(DIGIT)SIZE(3):E :: IF E<1 OR E>K THEN 100\n"
        "110 CALL KEY(0,K,S):: IF S=0 THEN 110 ELSE IF K=13 THEN 200 ELSE IF K=32 THEN 300 ELSE IF K=81 THEN 400 ELSE "
        "CALL SOUND(100,880,0):: CALL HCHAR(24,1,32,32):: GOTO 110\n"
        "120 PRINT \"NOCH EINMAL\": :\"ODER\";TAB(10);\"ENDE\": : : :: IF A=1 THEN 100 200 300 ELSE 400 :: ! AND SO ON, A "
        "REMARK THAT RUNS ON TO THE VERY END OF THE LINE\n"
        "130 A=1 :: B=2 :: C=3 :: D=4\n";
    const std::string ti =
        "10 PRINT \"A PROGRAM LINE OF TI BASIC THAT HOLDS A STRING LONGER THAN A LINE CAN BE TYPED, AS AN EDITED LINE "
        "CAN\";X;Y;Z;A[1]\n"
        "20 REM " + std::string(140, '*') + "\n";
    for (const auto& [text, dialect, longLines] :
         {std::tuple{xb, basic::Dialect::ExtendedBasic, std::vector<int>{100, 110, 120}},
          std::tuple{ti, basic::Dialect::TiBasic, std::vector<int>{10, 20}}}) {
        SCOPED_TRACE(text);
        const basic::TokenisedText tokenised = basic::TokeniseText(text);
        EXPECT_EQ(tokenised.dialect, dialect);
        ASSERT_EQ(tokenised.notes.size(), longLines.size()) << testing::PrintToString(tokenised.notes);
        for (std::size_t i = 0; i < longLines.size(); ++i)
            EXPECT_EQ(tokenised.notes[i].substr(0, tokenised.notes[i].find(' ', 5)), "line " + std::to_string(longLines[i]));
        const basic::Listing listing = basic::ListProgram(basic::BuildImage(tokenised.lines));
        EXPECT_EQ(basic::ListingText(listing), text);
        for (const std::string& line : listing.lines) {
            if (line.size() > 100) {
                EXPECT_GE(line.size(), 110u);
                EXPECT_LE(line.size(), 210u);
            }
        }
    }
}

TEST(BasicRoundTripTest, TheSampleTextGivesTheSampleImage) {
    const Bytes text = ReadAll(LORVENIX_SOURCE_DIR "/samples/hello.bas");
    const Bytes fiad = ReadAll(LORVENIX_SOURCE_DIR "/samples/HELLO");
    const std::vector<std::uint8_t> image = basic::TokeniseProgram(std::string(text.begin(), text.end()));
    ASSERT_EQ(image.size(), 130u);
    EXPECT_EQ(Bytes(fiad.begin() + 128, fiad.begin() + 128 + 130), image);
}

} // namespace
