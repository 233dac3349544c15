#include "TopLine.h"

#include "ProgramImage.h"

namespace basic {

namespace {

constexpr std::string_view Prefix = "# top of memory ";

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

} // namespace

std::string TopLine(std::uint16_t top) { return std::string(Prefix) + Hex(top); }

std::optional<std::uint16_t> ReadTopLine(std::string_view line) {
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
    if (line.substr(0, Prefix.size()) != Prefix) return std::nullopt;
    line.remove_prefix(Prefix.size());
    if (line.size() != 5 || line.front() != '>') return std::nullopt;
    unsigned top = 0;
    for (const char c : line.substr(1)) {
        const int digit = HexDigit(c);
        if (digit < 0) return std::nullopt;
        top = top << 4 | unsigned(digit);
    }
    return std::uint16_t(top);
}

} // namespace basic
