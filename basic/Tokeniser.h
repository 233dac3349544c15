// Turns the text of a TI BASIC or Extended BASIC program into the lines of its
// memory image, as the console stores the lines typed in. Takes the text: one
// program line per text line, a line number 1 to 32767 first, keywords in
// capitals; blank text lines are skipped, a later line replaces an earlier one
// of the same number; before the first program line, a top-of-memory line
// (TopLine.h) may name the image's top. And the dialect, or none: then the
// text is TI BASIC unless it uses what only Extended BASIC has as syntax (!,
// :: before a statement or outside PRINT and DISPLAY, SUB outside GO SUB, a
// statement after THEN or ELSE, and its keywords where TI BASIC has no place
// for the name they are there: ACCEPT, IMAGE, RUN, ... as statements, DISPLAY
// AT, ON ERROR 100, A OR B, ...). In TI BASIC every Extended BASIC keyword
// (PI, MAX, ERROR, ACCEPT, ...) is a name, whatever the dialect's choice.
// Gives out the dialect, the lines in ascending order, the top the text names,
// and a note for each line longer than the console takes typed (a console
// stores such a line edited longer); or raises TextError naming the line: a
// bad line number, more tokens than a line's length byte counts, a name longer
// than 15 characters or with a blank before its $, a string without its
// closing quote, a character after ! that LIST would show as a keyword (a
// byte of >80 to >FF that is a keyword's token), in TI BASIC what only
// Extended BASIC has (as ExtendedBasicOnly).
//
// The tokens: keywords and symbols become their token bytes; names stay their
// characters; numbers (1.E and 1E+08 one number each) become unquoted strings,
// or line number tokens after GOTO, GOSUB, GO TO, GO SUB, RESTORE, BREAK and
// UNBREAK, in Extended BASIC after RETURN, RUN, ERROR and USING too (and after
// a comma that follows such a line number), and every number in a row after
// THEN and ELSE; quoted strings keep their characters, a doubled quote
// standing for one; DATA items, an IMAGE's format and the name after CALL or
// SUB become unquoted strings, an empty DATA item nothing; REM and ! keep the
// rest of the line as typed, blanks and all, those at its end too. Blanks
// between tokens are not stored. In Extended BASIC, :: written together is the
// statement separator and : : two colons; in TI BASIC both are two colons.
#pragma once

#include "ProgramImage.h"
#include "Tokens.h"

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace basic {

// The most characters the console takes typed for one program line, its
// number and statement typed with the fewest blanks that keep its tokens apart:
// four screen rows of 28 columns in TI BASIC, five in Extended BASIC. A line
// edited longer is stored all the same, up to what its length byte counts.
int LongestTextLine(Dialect dialect);
// The most characters of a name (of a variable or a subprogram).
constexpr std::size_t LongestName = 15;

class TextError : public std::runtime_error {
public:
    explicit TextError(const std::string& what) : std::runtime_error(what) {}
};
// A text that TI BASIC refuses for what only Extended BASIC has.
class ExtendedBasicOnly : public TextError {
public:
    using TextError::TextError;
};

struct TokenisedText {
    Dialect dialect = Dialect::TiBasic;
    // For a dialect the text chose: what in it only Extended BASIC has, naming
    // the line; empty for TI BASIC or a dialect given.
    std::string why;
    std::vector<ProgramLine> lines;
    std::optional<std::uint16_t> top; // the top the text's top-of-memory line names
    // For each line longer than the console takes typed: the line and its length.
    std::vector<std::string> notes;
};

TokenisedText TokeniseText(std::string_view text, std::optional<Dialect> dialect = std::nullopt);
// The tokens of one statement (the text after the line number) in the
// dialect given; raises TextError without naming a line.
std::vector<std::uint8_t> TokeniseStatement(std::string_view statement, Dialect dialect = Dialect::TiBasic);
// TokeniseText and BuildImage at the top the text names, else the default.
std::vector<std::uint8_t> TokeniseProgram(std::string_view text, std::optional<Dialect> dialect = std::nullopt);

} // namespace basic
