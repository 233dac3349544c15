// The listing of a program image, as the console's LIST shows it: each line's
// number, a blank and its statement, in ascending line numbers. Takes the
// image's bytes (see ProgramImage.h); gives out the lines and the dialect its
// tokens point to (Extended BASIC when any token only Extended BASIC has
// appears, or REM right before [, ] or \, which TI BASIC takes into a name),
// or raises NotAProgram naming the line and what is wrong with it.
//
// Spacing, as the console's LIST: a statement keyword is followed by a blank;
// two neighbours that are both words (keywords, names, numbers, strings, line
// numbers) are parted by one blank, but a quoted string follows a name (of a
// variable, or of a subprogram after CALL or SUB), OR and BEEP directly;
// symbols take none, but a colon behind a colon, a minus or ( behind TO or
// STEP, # behind a name and a comma behind USING take one before them, and so
// does a sign behind a number ending in E (1.E +1, which would else read back
// as one number); :: has a blank behind it and one before it unless it
// follows ) or ;. REM and ! are followed
// by what the line holds after them, blanks and all (but REM gets a blank
// before a name's character, which would else join it); keyword tokens there are
// listed as their keywords after !, as their bytes after REM. The characters
// of strings, names and remarks come out as the bytes they are. A program
// saved PROTECTED (its check word negated) is listed too, and says so.
#pragma once

#include "ProgramImage.h"
#include "Tokens.h"

#include <span>
#include <string>
#include <vector>

namespace basic {

struct Listing {
    Dialect dialect = Dialect::TiBasic;
    bool protectedProgram = false; // the console would run it but not list it
    std::uint16_t top = ConsoleTop; // the image's top of memory
    std::vector<std::string> lines;
};

Listing ListProgram(std::span<const std::uint8_t> image);
// The statement of one line without its number; raises NotAProgram.
std::string ListLine(const LineView& line, Dialect& dialect);
// The lines, each ended by a newline.
std::string ListingText(const Listing& listing);
// The text to keep the listing in, that goes back in as the same image: the
// lines, after a top-of-memory line (TopLine.h) for a top other than the default.
std::string ListingFileText(const Listing& listing);
// What a program is: "TI BASIC program, 5 lines", "Extended BASIC program, 1 line".
std::string ProgramKind(Dialect dialect, std::size_t lines);
// ProgramKind of the listing, and for a protected program ", saved PROTECTED:
// the console runs it but does not list it".
std::string ListingSummary(const Listing& listing);

} // namespace basic
