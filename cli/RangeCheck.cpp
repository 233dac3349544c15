#include "RangeCheck.h"

#include <sstream>

namespace {

// 10, 4.5, 192000: as short as the number allows.
std::string Plain(double value) {
    std::ostringstream text;
    text << value;
    return text.str();
}

} // namespace

std::string OutOfRangeText(const std::string& value, double lowest, double highest, const std::string& what) {
    return value + " is out of range: " + what + " goes from " + Plain(lowest) + " to " + Plain(highest);
}

CLI::Validator InRange(double lowest, double highest, const std::string& what) {
    return CLI::Validator(
        [=](const std::string& text) -> std::string {
            double value = 0;
            if (!CLI::detail::lexical_cast(text, value)) return "'" + text + "' is not a number";
            return value < lowest || value > highest ? OutOfRangeText(text, lowest, highest, what) : std::string();
        },
        "NUMBER");
}
