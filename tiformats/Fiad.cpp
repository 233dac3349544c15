/*
 * Builds and reads the 128-byte header and writes records behind it. The record count arrives only
 * with Finish, so Create writes a header with a length of zero and Finish goes back to fill it in.
 * Create has to come first, and Finish or Abandon ends the file.
 */
#include "Fiad.h"

#include "Utf8Text.h"

#include <algorithm>
#include <vector>

namespace fiad {

std::array<std::uint8_t, NameLength> NameField(const std::string& name) {
    std::array<std::uint8_t, NameLength> field;
    field.fill(' ');
    // The copy below has no check of its own: it relies on the cut name having at most 10 bytes.
    const std::string cut = CutAtCharacter(name, NameLength);
    std::copy(cut.begin(), cut.end(), field.begin());
    return field;
}

Header NewHeader(const std::string& name) {
    Header header{};
    const auto field = NameField(name);
    std::copy(field.begin(), field.end(), header.begin());
    header[12] = ProgramFileFlags;
    return header;
}

DataLength LengthFromHeader(std::uint8_t sectorsHigh, std::uint8_t sectorsLow, std::uint8_t eofOffset) {
    std::int32_t bytes = (sectorsHigh * 256 + sectorsLow) * SectorSize;
    // An EOF offset of 0 means a full last sector. 3 sectors with offset 16 give 768 - 240 = 528
    // bytes, or 8 records.
    if (eofOffset != 0) bytes -= SectorSize - eofOffset;
    // Division rounds towards zero, so a negative length gives a non-positive count.
    return {bytes, bytes / RecordSize};
}

std::array<std::uint8_t, 3> LengthFields(std::uint32_t usedBytes) {
    // Rounds up to whole sectors: 528 bytes give 3 sectors and offset 16, 512 bytes give 2 sectors
    // and offset 0.
    const std::uint32_t sectors = (usedBytes + SectorSize - 1) / SectorSize;
    return {std::uint8_t(sectors >> 8), std::uint8_t(sectors), std::uint8_t(usedBytes % SectorSize)};
}

DataLength ReadLengthFromHeader(BinaryFile& file) {
    std::uint8_t bytes[3];
    file.seek(SectorsOffset);
    file.readExact(bytes, 3);
    return LengthFromHeader(bytes[0], bytes[1], bytes[2]);
}

std::int64_t LengthFromFileSize(std::int64_t fileSize) {
    return std::max<std::int64_t>(0, fileSize - HeaderSize);
}

void FiadWriter::Create(const std::string& folder, const std::string& name) {
    // folder is joined as it stands, so it must end with its separator.
    out_.create(folder + name, existing_);
    const Header header = NewHeader(name);
    out_.file().write(header.data(), header.size());
}

void FiadWriter::AppendRecord(const std::uint8_t* record64) { out_.file().write(record64, RecordSize); }

void FiadWriter::Finish(std::uint16_t records) {
    BinaryFile& file = out_.file();
    const std::uint32_t used = std::uint32_t(records) * RecordSize;
    // The outer remainder avoids a whole extra sector when the last one is full: 5 records (320
    // bytes) need 192 zeros, 4 records need none. The appended records are not counted here, so
    // records must match them.
    const std::uint32_t pad = (SectorSize - used % SectorSize) % SectorSize;
    const std::vector<std::uint8_t> zeros(pad, 0);
    file.write(zeros.data(), zeros.size());
    const std::array<std::uint8_t, 3> sizeBytes = LengthFields(used);
    // The padding has to be written before this seek, which leaves the end of the file.
    file.seek(SectorsOffset);
    file.write(sizeBytes.data(), sizeBytes.size());
    out_.commit();
}

void FiadWriter::Abandon() noexcept { out_.discard(); }

void RenameHeader(const std::string& path, const std::string& newName) {
    BinaryFile file(path, BinaryFile::Mode::Update);
    const auto field = NameField(newName);
    file.write(field.data(), field.size());
    file.close();
}

} // namespace fiad
