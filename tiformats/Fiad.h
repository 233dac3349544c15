// The FIAD file: one TI-99/4A file as one host file, a 128-byte header like the
// first half of a TI disk file descriptor, then the data in 256-byte sectors.
// Writing (create, append 64-byte records, finish with the announced record
// count), reading the data length back from the header or from the file size,
// and rewriting the name field.
#pragma once

#include "BinaryFile.h"
#include "DiskLayout.h"
#include "ReplacementFile.h"

#include <array>
#include <cstdint>
#include <string>

namespace fiad {

constexpr int HeaderSize = 128;
using disk::SectorSize;
constexpr int RecordSize = 64;
constexpr int NameLength = 10;
constexpr int SectorsOffset = 14; // 16 bits, big-endian
constexpr int EofOffsetOffset = 16;
constexpr std::uint8_t ProgramFileFlags = 1;

using Header = std::array<std::uint8_t, HeaderSize>;

// The name field: as much of name as fits into 10 bytes without cutting a
// UTF-8 character, padded with blanks.
std::array<std::uint8_t, NameLength> NameField(const std::string& name);
// A header as Create writes it: the name field, the flags byte 1, zeros elsewhere.
Header NewHeader(const std::string& name);

struct DataLength {
    std::int32_t bytes;   // may be below 0 for a damaged header (no sectors, yet an EOF offset)
    std::int32_t records; // bytes div 64: an incomplete last record is not counted
};
// Length from the header bytes at offsets 14, 15 and 16.
DataLength LengthFromHeader(std::uint8_t sectorsHigh, std::uint8_t sectorsLow, std::uint8_t eofOffset);
// Reads offsets 14 to 16 of an open FIAD file; leaves the file positioned after them.
DataLength ReadLengthFromHeader(BinaryFile& file);
// The header's sector count (high, low) and EOF offset for data of usedBytes,
// padded to whole sectors: what LengthFromHeader reads back.
std::array<std::uint8_t, 3> LengthFields(std::uint32_t usedBytes);
// Length from the file size: everything after the header (0 for a file shorter than one).
std::int64_t LengthFromFileSize(std::int64_t fileSize);

// Writes one FIAD file: Create, AppendRecord for each record, Finish. The
// file is written beside its name first and replaces a file of that name only
// when Finish has completed it; until then an older file stays as it was.
class FiadWriter {
public:
    // Starts the file folder + name and writes the header; with Existing::Keep (setExisting)
    // a regular file of that name is never replaced (OutputTaken).
    void Create(const std::string& folder, const std::string& name);
    void AppendRecord(const std::uint8_t* record64);
    // Pads with zeros counted from records x 64, writes the sector count and the
    // EOF offset into the header, and puts the file in place under its name.
    void Finish(std::uint16_t records);
    // Drops the unfinished file (after an error); an older file of the name stays. Never raises.
    void Abandon() noexcept;
    bool isOpen() const { return out_.isOpen(); }
    // For every later Create; Replace at first.
    void setExisting(ReplacementFile::Existing existing) { existing_ = existing; }

private:
    ReplacementFile out_;
    ReplacementFile::Existing existing_ = ReplacementFile::Existing::Replace;
};

// Overwrites the first 10 bytes of an existing FIAD file with the name field of newName.
void RenameHeader(const std::string& path, const std::string& newName);

} // namespace fiad
