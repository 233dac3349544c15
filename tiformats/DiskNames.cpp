/*
 * Makes disk names in two passes over the list: each row name is mapped to allowed characters,
 * then the names are given out in row order, a clash getting a number. The functions for a single
 * name run the same assignment on a list of one.
 */
#include "DiskNames.h"

#include "Utf8Text.h"

#include <set>

namespace doad {
namespace {

bool Allowed(const std::string& text, std::size_t at, std::size_t length) {
    const auto ch = static_cast<unsigned char>(text[at]);
    return length == 1 && ch > ' ' && ch < 0x7F && ch != '.';
}

// The first 10 characters, each one the disk does not allow an underscore.
std::string MapCharacters(const std::string& rowName) {
    std::string name;
    // One character in gives one byte out, so a multi-byte character costs a single underscore:
    // "MY FILE.TXT" becomes "MY_FILE_TX".
    for (std::size_t at = 0; at < rowName.size() && name.size() < DiskNameLength;) {
        const std::size_t length = CharacterLength(rowName, at);
        name += Allowed(rowName, at, length) ? rowName[at] : '_';
        at += length;
    }
    // An empty row name still needs a name on the disk.
    return name.empty() ? "_" : name;
}

// The name with the number n at its end, within 10 characters.
std::string Numbered(const std::string& name, int n) {
    const std::string digits = std::to_string(n);
    // The end gives way to the digits: "ABCDEFGHIJ" with 12 becomes "ABCDEFGH12", while "AB" with
    // 1 becomes "AB1".
    return name.substr(0, std::min(name.size(), DiskNameLength - digits.size())) + digits;
}

} // namespace

std::vector<DiskName> AssignDiskNames(const std::vector<std::string>& rowNames) {
    std::vector<std::string> mapped;
    for (const std::string& row : rowNames) mapped.push_back(MapCharacters(row));
    // A number must not take a name that a later row has as its own.
    const std::set<std::string> wanted(mapped.begin(), mapped.end());
    std::set<std::string> given;
    std::vector<DiskName> names;
    for (std::size_t i = 0; i < rowNames.size(); ++i) {
        DiskName disk{mapped[i], {}};
        if (given.count(disk.name) != 0) {
            // For the rows A, A, A1 the second row skips A1, which the third one wants, and
            // becomes A2.
            int n = 1;
            while (wanted.count(Numbered(mapped[i], n)) != 0 || given.count(Numbered(mapped[i], n)) != 0) ++n;
            disk.name = Numbered(mapped[i], n);
            disk.report = "'" + rowNames[i] + "' is named " + disk.name + " on the disk image: " + mapped[i] +
                          " is the name of an earlier file";
        } else if (disk.name != rowNames[i]) {
            disk.report = "'" + rowNames[i] + "' is named " + disk.name +
                          " on the disk image: a TI file name has at most 10 characters of printable ASCII, "
                          "without space or period";
        }
        given.insert(disk.name);
        names.push_back(std::move(disk));
    }
    return names;
}

bool IsDiskName(const std::string& name) {
    // A list of one has no clash, so a report can only mean that the mapping changed the name.
    return !name.empty() && AssignDiskNames({name}).front().report.empty();
}

std::string DiskNameOfFile(const std::string& fileName) {
    // Without a period, rfind gives npos and substr keeps the whole name; "A.B.TXT" loses only
    // ".TXT" and becomes "A_B".
    const std::size_t dot = fileName.rfind('.');
    return AssignDiskNames({dot == 0 ? fileName : fileName.substr(0, dot)}).front().name;
}

} // namespace doad
