// MAME's imgtool (Debian's mame-tools) as the independent disk manager of the
// tests: takes the text of "imgtool dir" and gives its file rows (name, then
// size in bytes) and the free bytes of its summary line; tells whether imgtool
// is installed; swaps the level-3 record count of a TIFILES file into the
// byte order imgtool uses.
#pragma once

#include "ByteFiles.h"
#include "ShellRun.h"

#include <utility>

#include <map>
#include <sstream>
#include <string>

// The file rows of "imgtool dir": between the second and the third dashed line, name then size.
inline std::map<std::string, long> DirListing(const std::string& text) {
    std::map<std::string, long> files;
    std::istringstream lines(text);
    int rules = 0;
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("-----", 0) == 0) {
            ++rules;
            continue;
        }
        if (rules != 1) continue;
        std::istringstream fields(line);
        std::string name;
        long size = -1;
        fields >> name >> size;
        files[name] = size;
    }
    return files;
}

inline bool HaveImgtool() {
    return Shell(TempFolder(), "command -v imgtool").status == 0;
}

// The number before "bytes free" on the summary line of "imgtool dir".
inline long FreeBytes(const std::string& text) {
    const auto at = text.rfind(" bytes free");
    if (at == std::string::npos) return -1;
    const auto start = text.find_last_of(' ', at - 1);
    return std::stol(text.substr(start + 1, at - start - 1));
}

// imgtool (MAME's ti99 module) reads and writes bytes 14-15 of a TIFILES
// header, the level-3 record count, high byte first; the format's documents
// and the other TI tools give it low byte first, as the disk's descriptor
// does. A TIFILES file on its way to imgtool, or one that imgtool wrote, has
// the two bytes swapped to compare.
inline Bytes ImgtoolTifiles(Bytes file) {
    if (file.size() >= 16) std::swap(file[14], file[15]);
    return file;
}
