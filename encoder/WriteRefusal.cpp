#include "WriteRefusal.h"

#include <filesystem>

std::uint16_t TapeRecordCount(const std::string& fiadName, fiad::DataLength length) {
    const std::string cannot = "File '" + fiadName + "' cannot be put on tape: ";
    if (length.bytes < 0) {
        throw WriteRefused(cannot + "its header is damaged (no sectors, yet an EOF offset of " +
                           std::to_string(fiad::SectorSize + length.bytes) + ")!");
    }
    if (length.records > MaxTapeRecords) {
        throw WriteRefused(cannot + "its header gives " + std::to_string(length.records) +
                           " records, and a tape file holds at most " + std::to_string(MaxTapeRecords) + "!");
    }
    return std::uint16_t(length.records);
}

void CheckDistinctFiles(const std::string& fiadName, const std::string& wavName) {
    std::error_code ec;
    if (std::filesystem::equivalent(fiadName, wavName, ec)) {
        throw WriteRefused("File '" + fiadName + "' cannot be written to itself as '" + wavName + "'!");
    }
}
