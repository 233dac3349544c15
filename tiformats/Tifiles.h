// The TIFILES container: one TI-99/4A file as one host file, as emulators,
// disk managers and TI archives pass files around. A 128-byte header (the
// magic 0x07 "TIFILES", the sector count high byte first, the file's flags,
// records per sector, EOF offset, record length and the level-3 record count
// low byte first, as in the disk's file descriptor; then the TI name and, in
// the extended header, the creation and update dates), followed by the data in
// 256-byte sectors (none for an empty file). Works on the file's bytes:
// tells the format by its magic, reads and checks a header against the file's
// size, and turns the header and data of a FIAD file into a TIFILES file and
// back without touching the data.
#pragma once

#include "BinaryFile.h"
#include "Fiad.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace tifiles {

constexpr int HeaderSize = 128; // as a FIAD header: the data starts at the same offset
constexpr int MagicLength = 8;
constexpr int NameOffset = 16; // the TI name, where the extended header keeps it
constexpr int ExtendedFlagOffset = 28; // 0xFFFF: the dates below are there
constexpr int DatesOffset = 30;        // creation, then update date, 4 bytes each as on disk

// The file's type flags, as in a disk file descriptor.
constexpr std::uint8_t ProgramFlag = 0x01;
constexpr std::uint8_t InternalFlag = 0x02;
constexpr std::uint8_t VariableFlag = 0x80;

using Bytes = std::vector<std::uint8_t>;

// A TIFILES header that cannot be used, or a file of the wrong container; the
// text names the file and what is wrong.
class BadFile : public std::runtime_error {
  public:
    explicit BadFile(const std::string& text) : std::runtime_error(text) {}
};

// What the header says about the TI file.
struct Header {
    std::uint16_t sectors = 0;
    std::uint8_t flags = 0;
    std::uint8_t recordsPerSector = 0;
    std::uint8_t eofOffset = 0;
    std::uint8_t recordLength = 0;
    std::uint16_t level3Records = 0;
    std::array<std::uint8_t, fiad::NameLength>
        name{}; // blanks or zeros when the writer left it empty
    std::array<std::uint8_t, 8> dates{}; // creation, then update, as bytes 20 to 27 of a descriptor; zeros: none
};

// The file begins with the magic.
bool HasMagic(std::span<const std::uint8_t> file);
// Reads a TIFILES header from the first bytes of a file of fileSize bytes and
// checks it: the magic, a whole header, and every sector it gives within the
// file (an empty file gives none). Raises BadFile naming fileName otherwise.
Header ReadHeader(std::span<const std::uint8_t> start, std::uint64_t fileSize,
                  const std::string& fileName);
// The thin file adapter: the header of an open file when it begins with the
// magic (checked as above), nothing for any other file; leaves the file at the
// first data byte.
std::optional<Header> ReadHeaderIfTifiles(BinaryFile& file);
// The 128 header bytes for a header.
std::array<std::uint8_t, HeaderSize> FormatHeader(const Header& header);
// The type as a TI catalog shows it: "PROGRAM", "DIS/FIX 80", "INT/VAR 254".
std::string TypeName(const Header& header);
// The data length in bytes that the sector count and EOF offset give, as for a FIAD header.
fiad::DataLength Length(const Header& header);

// The header fields of a FIAD header, and a FIAD header with the fields of a
// TIFILES header and the name field made from name.
Header FromFiadHeader(std::span<const std::uint8_t> fiadHeader);
fiad::Header ToFiadHeader(const Header& header, const std::string& name);

// A whole FIAD file as a TIFILES file: the same header fields and name, the
// data area of the sectors its header gives. A data area that a Read ended
// early is shorter: missingBytes says how many zero bytes complete it. A file
// holding more than its header gives, or short of a header larger than any
// tape file, raises BadFile; an empty file (no sectors, no data) is one.
Bytes FiadToTifiles(std::span<const std::uint8_t> fiadFile, const std::string& fileName,
                    std::size_t& missingBytes);
// A whole TIFILES file as a FIAD file named name: its header fields, the name
// field from name, the data sectors it gives (anything behind them is dropped).
Bytes TifilesToFiad(std::span<const std::uint8_t> tifilesFile, const std::string& fileName,
                    const std::string& name);

} // namespace tifiles
