// The token table of TI BASIC and Extended BASIC: for every token byte (>80 to
// >FF) its text as LIST shows it, how LIST spaces it, and the dialect that has
// it. Extended BASIC keeps every TI BASIC token and adds its own in the gaps.
// Looks a byte up, and a keyword's text up (for the tokeniser); says which
// characters make up names.
#pragma once

#include <cstdint>
#include <string_view>

namespace basic {

enum class Dialect { TiBasic, ExtendedBasic };

// The dialect's name as the listing and the messages say it.
std::string_view DialectName(Dialect dialect);

enum class TokenKind {
    Statement,      // a statement keyword: LIST puts a blank behind it
    Word,           // a keyword inside a statement (THEN, TO, a function, a file option)
    Symbol,         // an operator or punctuation: no blanks around it
    QuotedString,   // >C7, a length byte, the characters: listed in quotes
    UnquotedString, // >C8, a length byte, the characters: a number, a DATA item, a CALL name
    LineNumber,     // >C9, two bytes: the number of a line jumped to
    Remark,         // REM or the tail remark !: the rest of the line is text
    Separator,      // the statement separator ::, with a blank on each side
};

struct Token {
    std::uint8_t code;
    std::string_view text; // empty for the three string and number tokens
    TokenKind kind;
    Dialect dialect;
};

// The token of a byte, or nullptr for a byte below >80 or a byte no dialect uses.
const Token* FindToken(std::uint8_t code);
// The keyword token whose text is word (in capitals, with its $), or nullptr.
// Symbols are not looked up here.
const Token* FindKeyword(std::string_view word);
// The symbol token of one character (, ; : ) ( & = < > + - * / ^ #), or nullptr.
const Token* FindSymbol(char c);

// The characters of names: a letter (of either case), @ or _ first, digits too after it.
constexpr bool IsDigit(char c) { return c >= '0' && c <= '9'; }
constexpr bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '@' || c == '_'; }
constexpr bool IsNameChar(char c) { return IsLetter(c) || IsDigit(c); }
// TI BASIC takes [, ] and \ in names as well, first or later (A[1] is one
// name); Extended BASIC does not.
constexpr bool IsLetterIn(char c, Dialect dialect) {
    return IsLetter(c) || (dialect == Dialect::TiBasic && (c == '[' || c == ']' || c == '\\'));
}
constexpr bool IsNameCharIn(char c, Dialect dialect) { return IsLetterIn(c, dialect) || IsDigit(c); }

namespace code {
constexpr std::uint8_t Else = 0x81, Separator = 0x82, TailRemark = 0x83, Go = 0x85, Goto = 0x86, Gosub = 0x87,
                       Return = 0x88, Break = 0x8E, Unbreak = 0x8F, Data = 0x93, Restore = 0x94, Rem = 0x9A,
                       Print = 0x9C, Call = 0x9D, Open = 0x9F, Sub = 0xA1, Display = 0xA2, Image = 0xA3,
                       Error = 0xA5, Run = 0xA9, Then = 0xB0, To = 0xB1, Step = 0xB2, Comma = 0xB3, Semicolon = 0xB4,
                       Colon = 0xB5, RightParenthesis = 0xB6, LeftParenthesis = 0xB7, Or = 0xBA, Plus = 0xC1,
                       Minus = 0xC2, QuotedString = 0xC7, UnquotedString = 0xC8, LineNumber = 0xC9, Size = 0xEB,
                       Using = 0xED, Beep = 0xEE, Erase = 0xEF, At = 0xF0, Temporary = 0xF2, Hash = 0xFD;
}

} // namespace basic
