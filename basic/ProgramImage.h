// The memory image of a BASIC program as SAVE CS1 puts it on tape: four
// big-endian words (a check word, the last and the first address of the line
// number table, the last address of the program), then the console's memory
// from the table's first address up to that last one. The table holds one
// entry of four bytes per line, highest line number first: the line number
// and the address of the line's first token. Each line is a length byte, its
// tokens and a closing 0, the length counting the tokens and the 0; the first
// line lies highest in memory. The check word is the two table addresses XORed,
// negated (two's complement) for a program Extended BASIC saved PROTECTED.
//
// ReadImage takes an image's bytes and gives out its lines in ascending line
// number order, each as a view of its tokens, or raises NotAProgram saying
// what is wrong; it never reads outside the bytes it is given. BuildImage takes
// lines in ascending order and gives out the image the console would save.
#pragma once

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace basic {

// The top of program memory of a console without memory expansion: >37D7
// with a disk controller (its file buffers take the memory above), >3FFF
// without one. The lower is the default: the image of a console with a disk
// controller, the usual set-up, and a program that fits below it loads in
// either console.
constexpr std::uint16_t TopWithDiskController = 0x37D7;
constexpr std::uint16_t TopWithoutDiskController = 0x3FFF;
constexpr std::uint16_t ConsoleTop = TopWithDiskController;
constexpr int HeaderSize = 8;
constexpr int TableEntrySize = 4;
constexpr int HighestLineNumber = 32767;
constexpr int LongestLine = 255; // the length byte: tokens and the closing 0

// An image that is not a program; what() says why.
class NotAProgram : public std::runtime_error {
public:
    explicit NotAProgram(const std::string& why) : std::runtime_error(why) {}
};

struct LineView {
    std::uint16_t number;
    std::span<const std::uint8_t> tokens; // without the closing 0
};

struct ImageLayout {
    std::uint16_t tableFirst, tableLast, top;
    bool protectedProgram = false; // the check word is the negated XOR
    std::vector<LineView> lines; // ascending line numbers
};

ImageLayout ReadImage(std::span<const std::uint8_t> image);

struct ProgramLine {
    std::uint16_t number;
    std::vector<std::uint8_t> tokens; // without the closing 0
};

// Lines in ascending order, each with 1 to LongestLine - 1 token bytes; raises
// std::length_error when they do not fit below top.
std::vector<std::uint8_t> BuildImage(const std::vector<ProgramLine>& lines, std::uint16_t top = ConsoleTop);

// A value in hexadecimal as TI writes it: Hex(0x37D7) is ">37D7", Hex(0xC6, 2) is ">C6".
std::string Hex(unsigned value, int digits = 4);

} // namespace basic
