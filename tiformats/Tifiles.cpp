/*
 * Translates TIFILES and FIAD headers into each other through one Header, and converts whole files
 * by exchanging the header in front of the data sectors. Both layouts store the sector count high
 * byte first but the level-3 count low byte first. Reading checks sizes before it uses them, and
 * the converters rely on those checks for their subtractions and spans.
 */
#include "Tifiles.h"

#include <algorithm>

namespace tifiles {
namespace {

constexpr std::array<std::uint8_t, MagicLength> Magic = {0x07, 'T', 'I', 'F', 'I', 'L', 'E', 'S'};

// Offsets in a FIAD header (the first 20 bytes of a disk file descriptor).
constexpr int FiadFlags = 12;
constexpr int FiadRecordsPerSector = 13;
constexpr int FiadRecordLength = 17;
constexpr int FiadLevel3 = 18; // 16 bits, least significant first, as on disk
constexpr int FiadDates = 20;  // creation, then update, 4 bytes each

// 255 x 64 = 16320 bytes, which is 63.75 sectors, so 64.
constexpr int MaxTapeSectors = 64; // 255 records of 64 bytes, padded

std::string Quoted(const std::string& fileName) {
    return "File '" + fileName + "'";
}

} // namespace

bool HasMagic(std::span<const std::uint8_t> file) {
    // The size is tested first, so a short or empty span is never read past its end.
    return file.size() >= Magic.size() && std::equal(Magic.begin(), Magic.end(), file.begin());
}

// file may be just the beginning of the file, as long as it covers the header; fileSize is the
// size of the whole, against which the sector count is checked.
Header ReadHeader(std::span<const std::uint8_t> file, std::uint64_t fileSize,
                  const std::string& fileName) {
    if (!HasMagic(file))
        throw BadFile(Quoted(fileName) +
                      " is not a TIFILES file: it does not begin with 0x07 \"TIFILES\"");
    // The first test covers the header bytes indexed below, the second keeps fileSize - HeaderSize
    // from wrapping around to a huge number.
    if (file.size() < std::size_t(HeaderSize) || fileSize < std::uint64_t(HeaderSize))
        throw BadFile(Quoted(fileName) + " is a damaged TIFILES file: it is shorter than its " +
                      std::to_string(HeaderSize) + "-byte header");
    Header h;
    h.sectors = std::uint16_t(file[8] << 8 | file[9]);
    h.flags = file[10];
    h.recordsPerSector = file[11];
    h.eofOffset = file[12];
    h.recordLength = file[13];
    // The bytes 1, 2 give 513 here, whereas in the sector count above they give 258.
    h.level3Records = std::uint16_t(file[14] | file[15] << 8);
    std::copy_n(file.begin() + NameOffset, h.name.size(), h.name.begin());
    // The dates count only when both marker bytes are 0xFF; otherwise h.dates stays as Header sets
    // it up.
    if (file[ExtendedFlagOffset] == 0xFF && file[ExtendedFlagOffset + 1] == 0xFF)
        std::copy_n(file.begin() + DatesOffset, h.dates.size(), h.dates.begin());
    const std::uint64_t data = fileSize - HeaderSize;
    // Only too little data is refused: 3 sectors need 768 bytes, so 767 fail and 800 pass, the
    // surplus being ignored.
    if (std::uint64_t(h.sectors) * fiad::SectorSize > data)
        throw BadFile(Quoted(fileName) + " is a damaged TIFILES file: its header gives " +
                      std::to_string(h.sectors) + " sectors (" +
                      std::to_string(h.sectors * fiad::SectorSize) + " bytes), but it holds " +
                      std::to_string(data) + " bytes of data");
    return h;
}

std::optional<Header> ReadHeaderIfTifiles(BinaryFile& file) {
    std::array<std::uint8_t, HeaderSize> start;
    file.seek(0);
    // A short file fills only part of the buffer, so just the bytes got are looked at below.
    const std::size_t got = file.readSome(start.data(), start.size());
    if (!HasMagic(std::span(start).first(got))) {
        // With or without a TIFILES header the file is left behind its header, so a caller that
        // wants the FIAD header must seek back to 0.
        file.seek(HeaderSize);
        return std::nullopt;
    }
    // A file that has the magic but fails the checks raises BadFile; it is not passed off as a
    // FIAD file.
    const Header header =
        ReadHeader(std::span(start).first(got), std::uint64_t(file.size()), file.path());
    file.seek(HeaderSize);
    return header;
}

std::array<std::uint8_t, HeaderSize> FormatHeader(const Header& h) {
    std::array<std::uint8_t, HeaderSize> bytes{};
    std::copy(Magic.begin(), Magic.end(), bytes.begin());
    bytes[8] = std::uint8_t(h.sectors >> 8);
    bytes[9] = std::uint8_t(h.sectors);
    bytes[10] = h.flags;
    bytes[11] = h.recordsPerSector;
    bytes[12] = h.eofOffset;
    bytes[13] = h.recordLength;
    bytes[14] = std::uint8_t(h.level3Records);
    bytes[15] = std::uint8_t(h.level3Records >> 8);
    std::copy(h.name.begin(), h.name.end(), bytes.begin() + NameOffset);
    // The marker is set only for dates that are not all zero, since ReadHeader takes it as the
    // sign that dates are there.
    if (std::any_of(h.dates.begin(), h.dates.end(), [](std::uint8_t b) { return b != 0; })) {
        bytes[ExtendedFlagOffset] = bytes[ExtendedFlagOffset + 1] = 0xFF;
        std::copy(h.dates.begin(), h.dates.end(), bytes.begin() + DatesOffset);
    }
    return bytes;
}

std::string TypeName(const Header& h) {
    // The program flag is tested first because the record type and length are named only for data
    // files, as in "DIS/VAR 80".
    if (h.flags & ProgramFlag) return "PROGRAM";
    // A record length of 0 stands for 256.
    const int length = h.recordLength == 0 ? 256 : h.recordLength;
    return std::string(h.flags & InternalFlag ? "INT" : "DIS") +
           (h.flags & VariableFlag ? "/VAR " : "/FIX ") + std::to_string(length);
}

fiad::DataLength Length(const Header& h) {
    return fiad::LengthFromHeader(std::uint8_t(h.sectors >> 8), std::uint8_t(h.sectors),
                                  h.eofOffset);
}

// Does not check the size of f: it must reach to the end of the dates.
Header FromFiadHeader(std::span<const std::uint8_t> f) {
    Header h;
    std::copy_n(f.begin(), h.name.size(), h.name.begin());
    h.flags = f[FiadFlags];
    h.recordsPerSector = f[FiadRecordsPerSector];
    h.sectors = std::uint16_t(f[fiad::SectorsOffset] << 8 | f[fiad::SectorsOffset + 1]);
    h.eofOffset = f[fiad::EofOffsetOffset];
    h.recordLength = f[FiadRecordLength];
    h.level3Records = std::uint16_t(f[FiadLevel3] | f[FiadLevel3 + 1] << 8);
    std::copy_n(f.begin() + FiadDates, h.dates.size(), h.dates.begin());
    return h;
}

fiad::Header ToFiadHeader(const Header& h, const std::string& name) {
    // NewHeader puts in the program flags, so h.flags must be stored after it. The name field
    // comes from name; h.name is not used.
    fiad::Header f = fiad::NewHeader(name);
    f[FiadFlags] = h.flags;
    f[FiadRecordsPerSector] = h.recordsPerSector;
    f[fiad::SectorsOffset] = std::uint8_t(h.sectors >> 8);
    f[fiad::SectorsOffset + 1] = std::uint8_t(h.sectors);
    f[fiad::EofOffsetOffset] = h.eofOffset;
    f[FiadRecordLength] = h.recordLength;
    f[FiadLevel3] = std::uint8_t(h.level3Records);
    f[FiadLevel3 + 1] = std::uint8_t(h.level3Records >> 8);
    std::copy(h.dates.begin(), h.dates.end(), f.begin() + FiadDates);
    return f;
}

Bytes FiadToTifiles(std::span<const std::uint8_t> fiadFile, const std::string& fileName,
                    std::size_t& missingBytes) {
    // A TIFILES file is long enough to pass for a FIAD file, and its fields would then be read
    // from the wrong offsets.
    if (HasMagic(fiadFile)) throw BadFile(Quoted(fileName) + " is a TIFILES file already");
    if (fiadFile.size() < std::size_t(fiad::HeaderSize))
        throw BadFile(Quoted(fileName) + " is not a FIAD file: it is shorter than a header");
    const Header h = FromFiadHeader(fiadFile.first(fiad::HeaderSize));
    const std::size_t wanted = std::size_t(h.sectors) * fiad::SectorSize;
    const std::size_t data = fiadFile.size() - fiad::HeaderSize;
    if (data > wanted)
        throw BadFile(Quoted(fileName) + " holds " + std::to_string(data) +
                      " bytes of data, more than the " + std::to_string(h.sectors) +
                      " sectors its header gives");
    // Cannot wrap around, since more data than wanted was refused above. A header of 4 sectors
    // with 900 bytes of data gives 1024 - 900 = 124 missing bytes, which the caller learns of
    // here.
    missingBytes = wanted - data;
    // Only a Read leaves a file short, and a tape file fills at most 64 sectors.
    if (missingBytes > 0 && h.sectors > MaxTapeSectors)
        throw BadFile(Quoted(fileName) + " is damaged: its header gives " + std::to_string(h.sectors) +
                      " sectors, but it holds " + std::to_string(data) + " bytes of data");
    const auto header = FormatHeader(h);
    Bytes out(header.begin(), header.end());
    out.insert(out.end(), fiadFile.begin() + fiad::HeaderSize, fiadFile.end());
    // Adds the missing bytes as zeros; it never cuts data, which is at most wanted bytes long.
    out.resize(HeaderSize + wanted, 0);
    return out;
}

Bytes TifilesToFiad(std::span<const std::uint8_t> tifilesFile, const std::string& fileName,
                    const std::string& name) {
    const Header h = ReadHeader(tifilesFile, tifilesFile.size(), fileName);
    const fiad::Header header = ToFiadHeader(h, name);
    Bytes out(header.begin(), header.end());
    // ReadHeader has made sure that these sectors are there. Bytes behind the last sector are left
    // out, as the result would otherwise hold more data than its header gives.
    const auto data = tifilesFile.subspan(HeaderSize, std::size_t(h.sectors) * fiad::SectorSize);
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

} // namespace tifiles
