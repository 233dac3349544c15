// The line of a program's text that keeps its image's top of memory, for a
// top other than the default, where the console's LIST has nothing for it:
// "# top of memory >3FFF". TopLine takes a top and gives the line (without
// its newline); ReadTopLine takes a text line that begins with # and gives the
// top it names, or nothing for a line that is not such a line.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace basic {

std::string TopLine(std::uint16_t top);
std::optional<std::uint16_t> ReadTopLine(std::string_view line);

} // namespace basic
