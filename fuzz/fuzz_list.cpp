// Fuzz target for the lister: the input is a program image from a tape file.
// Listing must never read outside it; it gives a listing or NotAProgram, and a
// listing has one line per entry of the image's line number table. For an
// image of what consoles store (names, numbers and items of their plain
// characters), a listing that the tokeniser takes back (in the listing's
// dialect, with its top-of-memory line) lists again as the same text at the
// same top: no token sequence lists as something that reads back otherwise
// (unless the table holds a line number twice).
#include "Lister.h"
#include "Tokeniser.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace {

// An unquoted string as a console stores it: a number; or, where the console
// keeps a word so (a DATA item, the name after CALL or SUB), a name (a $ only
// at its end) or a DATA item of names' characters and blanks inside.
bool PlainItem(std::span<const std::uint8_t> item, bool word) {
    if (item.empty()) return true;
    if (basic::IsDigit(char(item.front())) || item.front() == '.') {
        // A digit, or a point and a digit, first; digits and points, then
        // perhaps E, and a sign with digits or digits.
        if (item.front() == '.' && (item.size() == 1 || !basic::IsDigit(char(item[1])))) return false;
        std::size_t i = 0, digits = 0;
        for (; i < item.size() && (basic::IsDigit(char(item[i])) || item[i] == '.'); ++i)
            digits += basic::IsDigit(char(item[i]));
        if (i < item.size() && item[i] == 'E') {
            if (++i < item.size() && (item[i] == '+' || item[i] == '-') && ++i == item.size()) return false;
            while (i < item.size() && basic::IsDigit(char(item[i])))
                ++i;
        }
        return digits > 0 && i == item.size();
    }
    const auto dollar = std::find(item.begin(), item.end(), '$');
    return word && basic::IsLetter(char(item.front())) && item.back() != ' ' &&
           (dollar == item.end() || dollar + 1 == item.end()) &&
           std::all_of(item.begin(), item.end(), [](std::uint8_t c) {
               return basic::IsNameChar(char(c)) || c == '$' || c == ' ';
           });
}

// The tokens after which the tokeniser takes digits for a line number (in
// either dialect), given the two tokens before, 0 for a name.
bool LineNumberDue(std::uint8_t last, std::uint8_t beforeLast) {
    using namespace basic::code;
    for (const std::uint8_t code :
         {Goto, Gosub, Then, Else, Restore, Break, Unbreak, Error, Run, Using, Return, LineNumber})
        if (last == code) return true;
    return ((last == To || last == Sub) && beforeLast == Go) || (last == Comma && beforeLast == LineNumber);
}

// The line holds what a console stores, as far as its listing depends on it:
// outside strings and remarks no character but those of names and no name
// spelled as a keyword; as an unquoted string a number, and a word only in
// DATA and as the name behind CALL or SUB (not GO SUB), never digits first
// where a line number is due; after DATA only its items and commas; behind
// CALL and SUB no keyword's token, for the console keeps the word typed there
// as the name. A ':' or '"' of its own, say, or the unquoted word GOSUB in an
// expression, would list as what reads back as other tokens.
bool OnlyNamesOutsideStrings(std::span<const std::uint8_t> tokens) {
    std::string name;
    std::uint8_t last = 0, beforeLast = 0; // the tokens before, 0 for a name
    bool data = false;                     // behind DATA: its items
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const std::uint8_t b = tokens[i];
        if (b < 0x80) {
            if (name.empty() ? !basic::IsLetter(char(b))
                             : name.back() == '$' || (!basic::IsNameChar(char(b)) && b != '$'))
                return false;
            name += char(b);
            beforeLast = last;
            last = 0;
            continue;
        }
        if (basic::FindKeyword(name)) return false;
        name.clear();
        const basic::Token* token = basic::FindToken(b);
        const bool subprogram =
            last == basic::code::Call || (last == basic::code::Sub && beforeLast != basic::code::Go);
        if (b == basic::code::UnquotedString && LineNumberDue(last, beforeLast)) {
            // Where a line number is due, a console stores the digits before
            // anything but a point as one.
            const auto item = tokens.subspan(i + 2, tokens[i + 1]);
            const auto digitsEnd =
                std::find_if(item.begin(), item.end(), [](std::uint8_t c) { return !basic::IsDigit(char(c)); });
            if (digitsEnd != item.begin() && (digitsEnd == item.end() || *digitsEnd != '.')) return false;
        }
        if (subprogram && token && !token->text.empty() && basic::IsLetter(token->text.front())) return false;
        beforeLast = last;
        last = b;
        // DATA holds its items and the commas between them, and nothing else.
        if (data && b != basic::code::Comma && b != basic::code::QuotedString && b != basic::code::UnquotedString)
            return false;
        data |= b == basic::code::Data;
        if (b == basic::code::Rem || b == basic::code::TailRemark) return true;
        if (b == basic::code::UnquotedString && !PlainItem(tokens.subspan(i + 2, tokens[i + 1]), data || subprogram))
            return false;
        if (b == basic::code::QuotedString || b == basic::code::UnquotedString)
            i += tokens[i + 1] + 1u;
        else if (b == basic::code::LineNumber)
            i += 2;
    }
    return !basic::FindKeyword(name);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> image(data, size);
    basic::Listing listing;
    try {
        listing = basic::ListProgram(image);
        const unsigned tableBytes = (data[2] << 8 | data[3]) - (data[4] << 8 | data[5]) + 1;
        if (listing.lines.size() * basic::TableEntrySize != tableBytes) std::abort();
    } catch (const basic::NotAProgram&) {
        return 0;
    }
    for (const basic::LineView& line : basic::ReadImage(image).lines)
        if (!OnlyNamesOutsideStrings(line.tokens)) return 0;
    // A text line has no line break inside.
    for (const std::string& line : listing.lines)
        if (line.find_first_of("\r\n") != std::string::npos) return 0;
    const std::string text = basic::ListingFileText(listing);
    basic::TokenisedText tokenised;
    try {
        tokenised = basic::TokeniseText(text, listing.dialect);
    } catch (const basic::TextError&) {
        return 0; // a listing of what no console stores, such as a name of 16 characters
    }
    if (tokenised.lines.size() != listing.lines.size())
        return 0; // a line number twice: the later line replaces the earlier
    try {
        const auto image = basic::BuildImage(tokenised.lines, tokenised.top.value_or(basic::ConsoleTop));
        if (basic::ListingFileText(basic::ListProgram(image)) != text) std::abort();
    } catch (const std::length_error&) {
    } catch (const std::exception&) {
        std::abort();
    }
    return 0;
}
