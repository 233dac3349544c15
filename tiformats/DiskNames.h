// The names the files get on a TI disk image. A TI file name has 1 to 10
// characters of printable ASCII without space or period. Takes the rows' names
// in row order; gives each row's disk name and the line that reports a change:
// the name cut to 10 characters, every forbidden or non-ASCII character made
// an underscore, and a name that an earlier row already has made unique by a
// number in place of its end (1, 2, ... 10, ...), avoiding every name of the
// list. Names that follow the rules and differ stay exactly as they are.
#pragma once

#include <string>
#include <vector>

namespace doad {

constexpr std::size_t DiskNameLength = 10;
// The rules, as messages that refuse a name give them.
constexpr const char* DiskNameRules = "1 to 10 characters of printable ASCII, without space or period";

struct DiskName {
    std::string name;   // as it goes into the descriptor, before the padding
    std::string report; // empty when the name is the row's own
};

std::vector<DiskName> AssignDiskNames(const std::vector<std::string>& rowNames);

// A host file's name without its extension (a name whose only period is its
// first character keeps it), made a disk name by the rules above.
std::string DiskNameOfFile(const std::string& fileName);

// Whether name follows the rules as it is.
bool IsDiskName(const std::string& name);

} // namespace doad
