// Fuzz target for the names of a disk image: the input's lines are the rows'
// names (as typed into the file list or taken from host files). Every disk
// name must have 1 to 10 allowed characters and differ from all others, each
// change must be reported, in a list of valid names the first row of each
// keeps it, and a name cut to 8 or 10 bytes must be a
// start of the input that ends between two characters. Each line is also a
// name read from inside a file: its host file name must be one plain name in
// its folder (no separator, not . or .., printable ASCII only) and keep every
// byte that is safe, and its visible form must hold only printable ASCII.
#include "DiskNames.h"
#include "FilePaths.h"
#include "Utf8Text.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

namespace {

void CheckCut(const std::string& text, std::size_t maxBytes) {
    const std::string cut = CutAtCharacter(text, maxBytes);
    if (cut.size() > maxBytes || text.compare(0, cut.size(), cut) != 0) std::abort();
    std::size_t at = 0;
    while (at < cut.size()) at += CharacterLength(text, at);
    if (at != cut.size()) std::abort();
    if (cut.size() < text.size() && cut.size() + CharacterLength(text, cut.size()) <= maxBytes) std::abort();
}

bool Valid(const std::string& name) {
    if (name.empty() || name.size() > 10) return false;
    for (const char ch : name)
        if (static_cast<unsigned char>(ch) <= ' ' || static_cast<unsigned char>(ch) >= 0x7F || ch == '.') return false;
    return true;
}

bool Printable(char ch) { return static_cast<unsigned char>(ch) >= 0x20 && static_cast<unsigned char>(ch) < 0x7F; }

void CheckHostName(const std::string& name) {
    const std::string host = HostFileName(name);
    if (host.empty() || host == "." || host == ".." || host.size() != std::max<std::size_t>(1, name.size()))
        std::abort();
    for (std::size_t i = 0; i < host.size(); ++i) {
        if (!Printable(host[i]) || host[i] == '/' || host[i] == '\\') std::abort();
        if (i < name.size() && host[i] != name[i] && host[i] != '_') std::abort();
        if (i < name.size() && Printable(name[i]) && name[i] != '/' && name[i] != '\\' && name[i] != '.' &&
            host[i] != name[i])
            std::abort();
    }
    const std::string shown = VisibleName(name);
    if (!std::all_of(shown.begin(), shown.end(), Printable) || shown.size() < name.size()) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    CheckCut(text, 8);
    CheckCut(text, 10);
    std::vector<std::string> rows;
    for (std::size_t start = 0; start <= text.size() && rows.size() < 128;) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        rows.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    for (const std::string& row : rows) CheckHostName(row);
    const auto names = doad::AssignDiskNames(rows);
    if (names.size() != rows.size()) std::abort();
    // With every row valid, nothing is mapped: the first row of each name keeps it.
    const bool allValid = std::all_of(rows.begin(), rows.end(), Valid);
    std::set<std::string> seen;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const std::string& name = names[i].name;
        if (!Valid(name) || !seen.insert(name).second) std::abort();
        const bool first = std::count(rows.begin(), rows.begin() + i, rows[i]) == 0;
        if (allValid && first && (name != rows[i] || !names[i].report.empty())) std::abort();
        if (name != rows[i] && names[i].report.empty()) std::abort();
    }
    return 0;
}
