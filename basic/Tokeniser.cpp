#include "Tokeniser.h"

#include "Lister.h"
#include "TopLine.h"

#include <map>
#include <utility>

namespace basic {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

[[noreturn]] void Fail(const std::string& what) { throw TextError(what); }

// What a TI BASIC text uses that only Extended BASIC has, for what its
// keyword says where TI BASIC would have a name that cannot stand there.
[[noreturn]] void ExtendedSyntax(std::string_view word, const std::string& use) {
    throw ExtendedBasicOnly(use + " is Extended BASIC; in TI BASIC " + std::string(word) + " is only a name");
}

// A keyword that a name may stand before: the name ends an expression there
// (IF A THEN, TO A STEP, ON A GOTO).
bool EndsAnExpression(const Token& keyword) {
    using namespace code;
    const std::uint8_t c = keyword.code;
    return c == Then || c == To || c == Step || c == Else || c == Go || c == Goto || c == Gosub;
}

class StatementTokeniser {
public:
    StatementTokeniser(std::string_view s, Dialect dialect)
        : s_(s), dialect_(dialect), extended_(dialect == Dialect::ExtendedBasic) {
        out_.reserve(s.size()); // a statement's tokens are rarely longer than its text
    }

    std::vector<std::uint8_t> run() {
        while (skipBlanks(), i_ < s_.size()) {
            const char c = s_[i_];
            const bool isNumber = IsDigit(c) || (c == '.' && i_ + 1 < s_.size() && IsDigit(s_[i_ + 1]));
            const std::string_view nameBefore = std::exchange(extendedName_, {});
            if (!extended_) tiBasicSyntax(c, isNumber, nameBefore);
            if (c == '"') {
                quoted();
            } else if (isNumber) {
                number();
            } else if (isLetter(c)) {
                name(nameBefore);
            } else if (c == '!') {
                extendedOnly("! is Extended BASIC");
                remark(code::TailRemark);
            } else if (c == ':' && i_ + 1 < s_.size() && s_[i_ + 1] == ':') {
                colons();
            } else if (const Token* symbol = FindSymbol(c)) {
                emit(symbol->code);
                ++i_;
            } else if (std::uint8_t(c) < 0x20 || std::uint8_t(c) >= 0x7F) {
                Fail("the character " + Hex(std::uint8_t(c), 2) + " outside a string or a remark");
            } else {
                // The console keeps no blank inside a name, so "RPT $" would
                // come back as the one name RPT$.
                if (c == '$' && afterName() && IsBlank(s_[i_ - 1]))
                    Fail("a blank inside the name " + lastName_ + " $; the console would make it " + lastName_ + "$");
                character(c); // a character BASIC gives no meaning, kept as typed
                ++i_;
            }
        }
        return std::move(out_);
    }

private:
    bool isLetter(char c) const { return IsLetterIn(c, dialect_); }
    bool isNameChar(char c) const { return IsNameCharIn(c, dialect_); }
    void extendedOnly(const std::string& what) const {
        if (!extended_) throw ExtendedBasicOnly(what + "; TI BASIC does not have it");
    }
    // In TI BASIC: THEN and ELSE take only line numbers; a name spelled as an
    // Extended BASIC keyword does not stand before a string, a number or #.
    void tiBasicSyntax(char c, bool isNumber, std::string_view nameBefore) const {
        if ((previous_ == code::Then || previous_ == code::Else) && !IsDigit(c))
            throw ExtendedBasicOnly(std::string("a statement after ") + (previous_ == code::Then ? "THEN" : "ELSE") +
                                    " is Extended BASIC; TI BASIC takes only line numbers there");
        if (nameBefore.empty()) return;
        if (c == '"') ExtendedSyntax(nameBefore, std::string(nameBefore) + " before a string");
        if (isNumber) ExtendedSyntax(nameBefore, std::string(nameBefore) + " before a number");
        if (c == '#') ExtendedSyntax(nameBefore, std::string(nameBefore) + " before #");
    }
    void skipBlanks() {
        while (i_ < s_.size() && IsBlank(s_[i_])) ++i_;
    }
    // The next character that is not a blank, or 0 at the end.
    char next() {
        std::size_t at = i_;
        while (at < s_.size() && IsBlank(s_[at])) ++at;
        return at < s_.size() ? s_[at] : 0;
    }
    void emit(std::uint8_t code) {
        using namespace code;
        // Every number in a row after THEN and ELSE is a line number.
        const bool thenRun = code == Then || code == Else || (code == LineNumber && thenRun_);
        lineNumberNext_ = thenRun || code == Goto || code == Gosub || code == Restore || code == Break ||
                          code == Unbreak || code == Error || code == Run || code == Using ||
                          (code == Return && extended_) || ((code == To || code == Sub) && previous_ == Go) ||
                          (code == Comma && previous_ == LineNumber);
        thenRun_ = thenRun;
        if (statementStart_) statement_ = code;
        statementStart_ = typedColons_ = false;
        previous_ = code;
        out_.push_back(code);
    }
    void character(char c) {
        out_.push_back(std::uint8_t(c));
        statementStart_ = typedColons_ = lineNumberNext_ = thenRun_ = false;
        previous_ = 0;
    }
    // :: written together: Extended BASIC's statement separator; TI BASIC has
    // two colons in a row only between the items of PRINT and DISPLAY.
    void colons() {
        i_ += 2;
        if (extended_) {
            emit(code::Separator);
            statementStart_ = true;
            return;
        }
        if (statement_ != code::Print && statement_ != code::Display)
            throw ExtendedBasicOnly(":: outside PRINT and DISPLAY is Extended BASIC's statement separator; "
                                    "TI BASIC does not have it");
        emit(code::Colon);
        emit(code::Colon);
        typedColons_ = true;
    }
    void string(std::uint8_t code, std::string_view text) {
        if (text.size() > 255) Fail("a string of " + std::to_string(text.size()) + " characters, more than 255");
        emit(code);
        out_.push_back(std::uint8_t(text.size()));
        out_.insert(out_.end(), text.begin(), text.end());
    }
    void quoted() {
        std::string text;
        for (++i_;; ++i_) {
            if (i_ == s_.size()) Fail("the string has no closing quote");
            if (s_[i_] == '"') {
                if (i_ + 1 == s_.size() || s_[i_ + 1] != '"') break;
                ++i_;
            }
            text += s_[i_];
        }
        ++i_;
        string(code::QuotedString, text);
    }
    // A line number where one is due: digits not followed by a point (E
    // begins the keyword after it, as in 100ELSE); else a number: digits and
    // points, then perhaps E, and a sign and digits after it.
    void number() {
        const std::size_t start = i_;
        while (i_ < s_.size() && IsDigit(s_[i_])) ++i_;
        if (lineNumberNext_ && i_ > start && (i_ == s_.size() || s_[i_] != '.'))
            return lineNumber(s_.substr(start, i_ - start));
        while (i_ < s_.size() && (IsDigit(s_[i_]) || s_[i_] == '.')) ++i_;
        if (i_ < s_.size() && s_[i_] == 'E') {
            ++i_;
            if (i_ + 1 < s_.size() && (s_[i_] == '+' || s_[i_] == '-') && IsDigit(s_[i_ + 1])) ++i_;
            while (i_ < s_.size() && IsDigit(s_[i_])) ++i_;
        }
        string(code::UnquotedString, s_.substr(start, i_ - start));
    }
    void lineNumber(std::string_view digits) {
        const unsigned long value = digits.size() > 5 ? 99999 : std::stoul(std::string(digits));
        if (value < 1 || value > HighestLineNumber)
            Fail("the line number " + std::string(digits) + " is outside 1 to " + std::to_string(HighestLineNumber));
        emit(code::LineNumber);
        out_.push_back(std::uint8_t(value >> 8));
        out_.push_back(std::uint8_t(value));
    }
    std::string_view nameAt() {
        const std::size_t start = i_;
        while (i_ < s_.size() && isNameChar(s_[i_])) ++i_;
        if (i_ < s_.size() && s_[i_] == '$') ++i_;
        return s_.substr(start, i_ - start);
    }
    // A name the console keeps: of a variable, or of a subprogram after CALL or SUB.
    std::string_view checkedName() {
        const std::string_view word = nameAt();
        if (word.size() > LongestName)
            Fail("the name " + std::string(word) + " has " + std::to_string(word.size()) +
                 " characters, more than the " + std::to_string(LongestName) + " of a name");
        return word;
    }
    // The last thing stored is a name's characters.
    bool afterName() const {
        return previous_ == 0 && !out_.empty() && (isNameChar(char(out_.back())) || out_.back() == '$');
    }
    // In TI BASIC, a word that Extended BASIC has as a keyword is a name; it
    // is Extended BASIC's keyword only where TI BASIC has no place for a name.
    void tiBasicName(const Token& keyword, std::string_view word, bool afterName) {
        using namespace code;
        const std::string text(word);
        if (afterName) ExtendedSyntax(word, lastName_ + " " + text);
        if (previous_ == QuotedString) ExtendedSyntax(word, text + " after a string");
        if (previous_ == UnquotedString || previous_ == LineNumber) ExtendedSyntax(word, text + " after a number");
        if (previous_ == RightParenthesis) ExtendedSyntax(word, text + " after )");
        // An assignment to the name (ERROR=5, PI(1)=72) is TI BASIC.
        if (statementStart_ && keyword.kind == TokenKind::Statement && next() != '=' && next() != '(')
            ExtendedSyntax(word, text + " as a statement");
        const bool clause = keyword.code == Size || keyword.code == Beep || keyword.code == Erase ||
                            keyword.code == Using || keyword.code == At;
        if (previous_ == Display && clause) ExtendedSyntax(word, "DISPLAY " + text);
        if (keyword.code == Temporary && statement_ == Open && previous_ == Comma)
            ExtendedSyntax(word, "OPEN with " + text);
        extendedName_ = word;
    }
    void name(std::string_view nameBefore) {
        const bool afterName = this->afterName();
        const std::size_t start = i_;
        const std::string_view word = nameAt();
        const Token* keyword = FindKeyword(word);
        if (!nameBefore.empty() && !(keyword && keyword->dialect == Dialect::TiBasic && EndsAnExpression(*keyword)))
            ExtendedSyntax(nameBefore, std::string(nameBefore) + " " + std::string(word));
        if (keyword && !extended_ && keyword->dialect != Dialect::TiBasic) {
            tiBasicName(*keyword, word, afterName);
            keyword = nullptr;
        }
        if (!keyword) {
            // The console keeps no blank between two names, so "T HEN" would
            // come back as the keyword THEN; BASIC has no place for two names in a row.
            if (afterName) Fail("two names in a row, the second " + std::string(word));
            i_ = start;
            lastName_ = checkedName();
            for (const char c : lastName_) character(c);
            return;
        }
        if (typedColons_ && (keyword->kind == TokenKind::Statement || keyword->kind == TokenKind::Remark))
            throw ExtendedBasicOnly(":: before a statement is Extended BASIC; TI BASIC does not have it");
        const bool subprogram = keyword->code == code::Call || (keyword->code == code::Sub && previous_ != code::Go);
        if (keyword->code == code::Sub && subprogram) extendedOnly("SUB outside GO SUB is Extended BASIC");
        if (keyword->code == code::Rem) return remark(code::Rem);
        emit(keyword->code);
        if (keyword->code == code::Data) {
            data();
        } else if (keyword->code == code::Image) {
            image();
        } else if (subprogram) {
            skipBlanks();
            if (i_ < s_.size() && isLetter(s_[i_])) string(code::UnquotedString, checkedName());
        }
    }
    // DATA items up to the end of the line: strings, or the text between the
    // commas without its outer blanks; an empty item stores nothing.
    void data() {
        for (;;) {
            skipBlanks();
            if (i_ < s_.size() && s_[i_] == '"') {
                quoted();
                skipBlanks();
                if (i_ < s_.size() && s_[i_] != ',') Fail("a DATA string must be followed by a comma");
            } else {
                const std::size_t start = i_;
                while (i_ < s_.size() && s_[i_] != ',') ++i_;
                const std::string_view item = Trimmed(s_.substr(start, i_ - start));
                if (!item.empty()) string(code::UnquotedString, item);
            }
            if (i_ == s_.size()) return;
            emit(code::Comma);
            ++i_;
        }
    }
    // The format of IMAGE: a string, or the rest of the line as it stands.
    void image() {
        if (skipBlanks(), i_ == s_.size()) return;
        if (s_[i_] == '"') {
            quoted();
            if (skipBlanks(), i_ < s_.size()) Fail("an IMAGE string must end the line");
            return;
        }
        string(code::UnquotedString, Trimmed(s_.substr(i_)));
        i_ = s_.size();
    }
    // REM or !, i_ behind REM or at !, and the rest of the line as typed,
    // blanks and all.
    void remark(std::uint8_t code) {
        emit(code);
        if (code == code::TailRemark) {
            ++i_;
            // LIST shows a byte of a keyword's token after ! as the keyword.
            for (const char c : s_.substr(i_)) {
                const Token* token = std::uint8_t(c) >= 0x80 ? FindToken(std::uint8_t(c)) : nullptr;
                if (token && !token->text.empty())
                    Fail("the character " + Hex(std::uint8_t(c), 2) + " after ! is the token of " +
                         std::string(token->text) + ", and the console lists it so");
            }
        }
        out_.insert(out_.end(), s_.begin() + long(i_), s_.end());
        i_ = s_.size();
    }
    static std::string_view Trimmed(std::string_view text) {
        while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
        return text;
    }

    std::string_view s_;
    const Dialect dialect_;
    const bool extended_;
    std::size_t i_ = 0;
    std::vector<std::uint8_t> out_;
    std::uint8_t previous_ = 0;    // the last token, 0 for a name's character
    std::uint8_t statement_ = 0;   // the first token of the statement, 0 for a name
    bool statementStart_ = true;   // the next token begins a statement
    bool typedColons_ = false;     // the last two tokens were :: typed together (TI BASIC)
    std::string lastName_;         // the last name stored, for a message
    std::string_view extendedName_; // in TI BASIC: the name just stored, spelled as an Extended BASIC keyword
    bool lineNumberNext_ = false;
    bool thenRun_ = false;         // the numbers in a row after THEN or ELSE
};

// The fewest characters that type a listed statement: LIST's blanks count
// only between two characters of names or numbers and between two colons,
// where the tokens would else run together; strings and remarks count whole.
// A line the console took as typed lists at least this short, blanks and all.
std::size_t ShortestTyping(std::string_view listed, Dialect dialect) {
    std::size_t length = 0;
    bool inString = false;
    for (std::size_t i = 0; i < listed.size(); ++i) {
        const char c = listed[i];
        if (c == '"') inString = !inString;
        if (inString) {
            ++length;
            continue;
        }
        const bool wordStart = i == 0 || !IsNameCharIn(listed[i - 1], dialect);
        if (c == '!' || (wordStart && listed.substr(i, 3) == "REM" &&
                         (i + 3 == listed.size() || !IsNameCharIn(listed[i + 3], dialect))))
            return length + listed.size() - i;
        if (c == ' ' && i > 0 && i + 1 < listed.size()) {
            const char before = listed[i - 1], after = listed[i + 1];
            if (!(IsNameCharIn(before, dialect) && IsNameCharIn(after, dialect)) && !(before == ':' && after == ':'))
                continue;
        }
        ++length;
    }
    return length;
}

void Lines(std::string_view text, Dialect dialect, TokenisedText& out) {
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    std::map<int, std::vector<std::uint8_t>> lines;
    int textLine = 0;
    while (!text.empty()) {
        ++textLine;
        const std::size_t newline = text.find('\n');
        std::string_view line = text.substr(0, newline);
        text.remove_prefix(newline == std::string_view::npos ? text.size() : newline + 1);
        // Blanks at the end stay: a remark keeps them.
        while (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        while (!line.empty() && IsBlank(line.front())) line.remove_prefix(1);
        if (line.empty()) continue;

        const auto where = [&] { return "text line " + std::to_string(textLine); };
        if (line.front() == '#' && lines.empty() && !out.top) {
            out.top = ReadTopLine(line);
            if (!out.top)
                Fail(where() + ": a line of # before the program is its top of memory, as \"" +
                     TopLine(TopWithoutDiskController) + "\"");
            continue;
        }
        std::size_t digits = 0;
        while (digits < line.size() && IsDigit(line[digits])) ++digits;
        if (digits == 0) Fail(where() + ": a program line starts with its line number");
        int number = 0;
        for (std::size_t d = 0; d < digits && number <= HighestLineNumber; ++d) number = number * 10 + (line[d] - '0');
        if (number < 1 || number > HighestLineNumber)
            Fail(where() + ": the line number " + std::string(line.substr(0, digits)) + " is outside 1 to " +
                 std::to_string(HighestLineNumber));
        const auto name = [&] { return "line " + std::to_string(number) + " (" + where() + ")"; };
        std::string_view statement = line.substr(digits);
        while (!statement.empty() && IsBlank(statement.front())) statement.remove_prefix(1);
        if (statement.empty()) Fail(name() + ": no statement after the line number");
        try {
            std::vector<std::uint8_t> tokens = StatementTokeniser(statement, dialect).run();
            if (tokens.size() + 1 > std::size_t(LongestLine))
                Fail(std::to_string(tokens.size()) + " bytes of tokens, more than the " +
                     std::to_string(LongestLine - 1) + " a line can hold");
            Dialect listed = dialect;
            const std::size_t length =
                digits + ShortestTyping(ListLine({std::uint16_t(number), tokens}, listed), dialect);
            if (length > std::size_t(LongestTextLine(dialect)))
                out.notes.push_back(name() + ": " + std::to_string(length) +
                                    " characters typed at the fewest, more than the " +
                                    std::to_string(LongestTextLine(dialect)) +
                                    " the console takes typed in one line; stored as a line edited longer");
            lines[number] = std::move(tokens);
        } catch (const ExtendedBasicOnly& error) {
            throw ExtendedBasicOnly(name() + ": " + error.what());
        } catch (const TextError& error) {
            Fail(name() + ": " + error.what());
        }
    }
    if (lines.empty()) Fail("the text holds no program line");
    out.lines.reserve(lines.size());
    for (auto& [number, tokens] : lines) out.lines.push_back({std::uint16_t(number), std::move(tokens)});
}

TokenisedText Tokenised(std::string_view text, Dialect dialect, std::string why = {}) {
    TokenisedText out{dialect, std::move(why), {}, {}, {}};
    Lines(text, dialect, out);
    return out;
}

} // namespace

int LongestTextLine(Dialect dialect) { return (dialect == Dialect::TiBasic ? 4 : 5) * 28; }

std::vector<std::uint8_t> TokeniseStatement(std::string_view statement, Dialect dialect) {
    return StatementTokeniser(statement, dialect).run();
}

TokenisedText TokeniseText(std::string_view text, std::optional<Dialect> dialect) {
    if (dialect) return Tokenised(text, *dialect);
    try {
        return Tokenised(text, Dialect::TiBasic);
    } catch (const ExtendedBasicOnly& reason) {
        return Tokenised(text, Dialect::ExtendedBasic, reason.what());
    }
}

std::vector<std::uint8_t> TokeniseProgram(std::string_view text, std::optional<Dialect> dialect) {
    const TokenisedText tokenised = TokeniseText(text, dialect);
    try {
        return BuildImage(tokenised.lines, tokenised.top.value_or(ConsoleTop));
    } catch (const std::length_error& error) {
        Fail(error.what());
    }
}

} // namespace basic
