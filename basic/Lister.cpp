#include "Lister.h"

#include "TopLine.h"

#include <utility>

namespace basic {

namespace {

// Builds one listed line and keeps the spacing state between the pieces:
// what was written last and the token it came from (0 for a name).
class LineText {
public:
    explicit LineText(std::string& out) : out_(out) {}

    // A word: parted by a blank from a word before it, but a quoted string
    // directly behind a name, OR or BEEP. An empty one (a DATA item of
    // nothing) leaves the spacing as it was. A name is a variable's or the
    // subprogram's after CALL or SUB.
    void word(std::string_view text, std::uint8_t token = 0, bool name = false) {
        if (text.empty()) return;
        const bool joined =
            token == code::QuotedString && (name_ || token_ == code::Or || token_ == code::Beep);
        if (last_ == Last::Word && !joined) out_ += ' ';
        out_ += text;
        set(Last::Word, token);
        name_ = name;
        openExponent_ =
            token == code::UnquotedString && text.back() == 'E' && (IsDigit(text.front()) || text.front() == '.');
    }
    // A statement keyword: a word followed by a blank.
    void statement(std::string_view text, std::uint8_t token) {
        word(text, token);
        blank();
    }
    // A second print separator after a colon gets a blank, so that the two
    // never read back as ::; a minus or ( after TO or STEP, # after a name
    // and a comma after USING get one as well, and a sign after a number
    // ending in E, which would else read back as its exponent's.
    void symbol(std::string_view text, std::uint8_t token) {
        using namespace code;
        if ((token == Colon && token_ == Colon) || ((token == Plus || token == Minus) && openExponent_) ||
            ((token == Minus || token == LeftParenthesis) && (token_ == To || token_ == Step)) ||
            (token == Hash && last_ == Last::Word && name_) || (token == Comma && token_ == Using))
            blankOnce();
        out_ += text;
        set(Last::Symbol, token);
    }
    // ::, directly behind ) and ;, else with a blank before; always one behind.
    void separator(std::string_view text) {
        if (token_ != code::RightParenthesis && token_ != code::Semicolon) blankOnce();
        out_ += text;
        blank();
        token_ = code::Separator;
        name_ = openExponent_ = false;
    }
    // The text after REM or !: the bytes as stored, the blank typed behind the
    // keyword among them. A console never stores a name's character right
    // behind REM (it would have read REMX as a name), but another tool may:
    // then a blank keeps the keyword apart, so that the line reads back as REM.
    void remark(std::string_view keyword, std::uint8_t token, std::string_view text) {
        word(keyword, token);
        if (token == code::Rem && !text.empty() && (IsNameChar(text.front()) || text.front() == '$')) out_ += ' ';
        out_ += text;
    }
    // Drops the blank that a keyword at the end of the line left behind it.
    void finish() {
        if (last_ == Last::Blank) out_.pop_back();
    }

private:
    enum class Last { Start, Word, Symbol, Blank };
    void set(Last last, std::uint8_t token) {
        last_ = last;
        token_ = token;
        name_ = openExponent_ = false;
    }
    void blank() {
        out_ += ' ';
        last_ = Last::Blank;
    }
    void blankOnce() {
        if (last_ != Last::Blank && last_ != Last::Start) blank();
    }
    std::string& out_;
    Last last_ = Last::Start;
    std::uint8_t token_ = 0;
    bool name_ = false;         // the last word is a name
    bool openExponent_ = false; // the last word is a number ending in E
};

bool IsNameByte(std::uint8_t b) { return b != 0 && b < 0x80; }

std::string Quoted(std::span<const std::uint8_t> bytes) {
    std::string text = "\"";
    for (const std::uint8_t b : bytes) {
        text += char(b);
        if (b == '"') text += '"';
    }
    return text + '"';
}

std::string RawText(std::span<const std::uint8_t> bytes) { return std::string(bytes.begin(), bytes.end()); }

// What follows !: the console stores the keywords typed there as their
// tokens and lists them as the keywords; every other byte is itself.
std::string TailRemarkText(std::span<const std::uint8_t> bytes) {
    std::string text;
    for (const std::uint8_t b : bytes) {
        const Token* token = b >= 0x80 ? FindToken(b) : nullptr;
        if (token && !token->text.empty()) text += token->text;
        else text += char(b);
    }
    return text;
}

} // namespace

std::string ListLine(const LineView& line, Dialect& dialect) {
    const auto fail = [&](const std::string& what) {
        throw NotAProgram("line " + std::to_string(line.number) + ": " + what);
    };
    const std::span<const std::uint8_t> t = line.tokens;
    std::string out;
    out.reserve(t.size() * 2);
    LineText text(out);
    std::size_t i = 0;
    std::uint8_t last = 0, beforeLast = 0; // the tokens before, 0 for a name
    while (i < t.size()) {
        const std::uint8_t b = t[i];
        if (IsNameByte(b)) {
            std::size_t end = i;
            while (end < t.size() && IsNameByte(t[end])) ++end;
            text.word(std::string_view(reinterpret_cast<const char*>(&t[i]), end - i), 0, true);
            i = end;
            beforeLast = std::exchange(last, 0);
            continue;
        }
        const Token* token = FindToken(b);
        if (!token) fail("unknown token " + Hex(b, 2) + " at byte " + std::to_string(i + 1));
        if (token->dialect == Dialect::ExtendedBasic) dialect = Dialect::ExtendedBasic;
        const bool subprogram = last == code::Call || (last == code::Sub && beforeLast != code::Go);
        beforeLast = std::exchange(last, b);
        ++i;
        switch (token->kind) {
        case TokenKind::Statement: text.statement(token->text, b); break;
        case TokenKind::Word: text.word(token->text, b); break;
        case TokenKind::Symbol: text.symbol(token->text, b); break;
        case TokenKind::Separator: text.separator(token->text); break;
        case TokenKind::Remark:
            // TI BASIC would have read REM[ as the start of a name; Extended BASIC stores it so.
            if (b == code::Rem && i < t.size() && IsLetterIn(char(t[i]), Dialect::TiBasic) &&
                !IsLetter(char(t[i])))
                dialect = Dialect::ExtendedBasic;
            text.remark(token->text, b, b == code::Rem ? RawText(t.subspan(i)) : TailRemarkText(t.subspan(i)));
            return out;
        case TokenKind::QuotedString:
        case TokenKind::UnquotedString: {
            if (i >= t.size()) fail("a string token without its length at the end of the line");
            const std::size_t length = t[i++];
            if (length > t.size() - i)
                fail("a string of " + std::to_string(length) + " bytes runs past the end of the line");
            const auto bytes = t.subspan(i, length);
            i += length;
            if (token->kind == TokenKind::QuotedString) text.word(Quoted(bytes), b);
            else text.word(RawText(bytes), b, subprogram);
            break;
        }
        case TokenKind::LineNumber:
            if (t.size() - i < 2) fail("a line number token runs past the end of the line");
            text.word(std::to_string(t[i] << 8 | t[i + 1]), b);
            i += 2;
            break;
        }
    }
    text.finish();
    return out;
}

Listing ListProgram(std::span<const std::uint8_t> image) {
    const ImageLayout layout = ReadImage(image);
    Listing listing;
    // Only Extended BASIC saves a program PROTECTED.
    listing.protectedProgram = layout.protectedProgram;
    if (layout.protectedProgram) listing.dialect = Dialect::ExtendedBasic;
    listing.top = layout.top;
    listing.lines.reserve(layout.lines.size());
    for (const LineView& line : layout.lines)
        listing.lines.push_back(std::to_string(line.number) + ' ' + ListLine(line, listing.dialect));
    return listing;
}

std::string ListingText(const Listing& listing) {
    std::string text;
    for (const std::string& line : listing.lines) text += line + '\n';
    return text;
}

std::string ListingFileText(const Listing& listing) {
    return (listing.top == ConsoleTop ? std::string() : TopLine(listing.top) + '\n') + ListingText(listing);
}

std::string ProgramKind(Dialect dialect, std::size_t lines) {
    return std::string(DialectName(dialect)) + " program, " + std::to_string(lines) + (lines == 1 ? " line" : " lines");
}

std::string ListingSummary(const Listing& listing) {
    return ProgramKind(listing.dialect, listing.lines.size()) +
           (listing.protectedProgram ? ", saved PROTECTED: the console runs it but does not list it" : "");
}

} // namespace basic
