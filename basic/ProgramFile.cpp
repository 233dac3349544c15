#include "ProgramFile.h"

#include "BinaryFile.h"
#include "DiskNames.h"
#include "Fiad.h"
#include "FilePaths.h"
#include "ProgramImage.h"
#include "ReplacementFile.h"
#include "TiFileInput.h"
#include "Tifiles.h"

#include <algorithm>
#include <stdexcept>

namespace basic {

std::vector<std::uint8_t> ReadProgramImage(const std::string& path) {
    BinaryFile file;
    OpenTiFile(file, path); // a host file, or IMAGE:NAME on a disk image
    const std::int64_t size = file.size();
    fiad::DataLength length{};
    try {
        if (const auto header = tifiles::ReadHeaderIfTifiles(file)) {
            if (!(header->flags & tifiles::ProgramFlag))
                throw NotAProgram("a " + tifiles::TypeName(*header) + " file, not a PROGRAM file");
            length = tifiles::Length(*header);
        } else if (size < fiad::HeaderSize) {
            throw NotAProgram("only " + std::to_string(size) + " bytes, shorter than the " +
                              std::to_string(fiad::HeaderSize) + "-byte header of a TI file");
        } else {
            length = fiad::ReadLengthFromHeader(file);
        }
    } catch (const tifiles::BadFile& damaged) {
        throw NotAProgram(damaged.what());
    }
    // Both containers keep the data behind a header of the same size.
    const std::int64_t bytes = std::clamp<std::int64_t>(length.bytes, 0, size - fiad::HeaderSize);
    std::vector<std::uint8_t> image(std::size_t(bytes), 0);
    file.seek(fiad::HeaderSize);
    file.readExact(image.data(), image.size());
    return image;
}

std::string TiFileName(const std::string& hostName) {
    std::string name = doad::DiskNameOfFile(hostName);
    for (char& c : name)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return name;
}

void WriteProgramFile(const std::string& path, std::span<const std::uint8_t> image, Container container,
                      const std::string& tiName) {
    const std::size_t records = (image.size() + fiad::RecordSize - 1) / fiad::RecordSize;
    if (records > std::size_t(MostRecords))
        throw std::length_error("the program takes " + std::to_string(records) + " records of " +
                                std::to_string(fiad::RecordSize) + " bytes, more than the " +
                                std::to_string(MostRecords) + " of a tape file");
    // The FIAD file whole: its header, the records in whole sectors padded with zeros.
    const std::size_t used = records * fiad::RecordSize;
    const std::size_t sectors = (used + fiad::SectorSize - 1) / fiad::SectorSize;
    const fiad::Header header = fiad::NewHeader(tiName.empty() ? TiFileName(ExtractFileName(path)) : tiName);
    tifiles::Bytes file(header.begin(), header.end());
    const auto length = fiad::LengthFields(std::uint32_t(used));
    std::copy(length.begin(), length.end(), file.begin() + fiad::SectorsOffset);
    file.insert(file.end(), image.begin(), image.end());
    file.resize(fiad::HeaderSize + sectors * fiad::SectorSize, 0);
    if (container == Container::Tifiles) {
        std::size_t missing = 0;
        file = tifiles::FiadToTifiles(file, path, missing);
    }
    ReplaceWholeFile(path, file.data(), file.size());
}

} // namespace basic
