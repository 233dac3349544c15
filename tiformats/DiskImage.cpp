// Writes the disk image: volume block with the allocation bitmap (sector 0),
// the descriptor index sorted by disk name (sector 1), then for each file in
// list order its descriptor and data sectors, then filler sectors up to sector
// 359. A TIFILES file (told by its magic) gives the sectors its header names
// and keeps its type fields, and so does a FIAD file: its header's flags,
// records per sector, sector count, EOF offset, record length, level-3 count
// and dates go into the descriptor as they stand. A file of no sectors takes
// its descriptor only. Every file is sized and named before the image is
// started, and the image replaces an existing one only when it is complete, so
// neither a refused list nor an error leaves anything but the old image behind.
#include "DiskImage.h"

#include "BinaryFile.h"
#include "DiskNames.h"
#include "Fiad.h"
#include "ReplacementFile.h"
#include "Tifiles.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <numeric>
#include <optional>
#include <vector>

namespace doad {
namespace {

using disk::SectorSize;
using Sector = std::array<std::uint8_t, SectorSize>;

struct PlannedFile {
    std::string hostPath;
    DiskName disk;
    tifiles::Header header;  // the type, sectors, EOF, record fields and dates of its header
    std::int64_t bytes = 0;  // the data bytes it holds of header.sectors x 256 (fewer: a Read ended it early)
    int descriptor = 0;      // the sector of its descriptor record
};

struct Layout {
    std::vector<PlannedFile> files; // in row order
    std::int64_t end = disk::FirstFileSector; // the first sector after the last file
};

// The volume block. Its allocation bitmap holds sector 8n + k in bit k (least
// significant first) of byte n, 1 meaning used: the sectors before layoutEnd
// are, the free ones after them are not, and so are the sectors the disk does
// not have (360 on), so that nothing is ever put there.
Sector VolumeBlock(std::int64_t layoutEnd, const std::string& volumeName) {
    Sector s{};
    const auto name = fiad::NameField(volumeName);
    std::copy(name.begin(), name.end(), s.begin());
    s[10] = TotalSectors >> 8;
    s[11] = TotalSectors & 0xFF;
    s[12] = SectorsPerTrack;
    s[13] = 'D';
    s[14] = 'S';
    s[15] = 'K';
    s[16] = ' '; // not protected
    s[17] = 40;  // tracks per side
    s[18] = 1;   // sides
    s[19] = 1;   // single density
    for (int sector = 0; sector < disk::BitmapUnits; ++sector)
        if (sector < layoutEnd || sector >= TotalSectors) s[disk::BitmapOffset + sector / 8] |= std::uint8_t(1 << (sector % 8));
    return s;
}

// The descriptor record: its first 28 bytes laid out as a FIAD header, then
// the one cluster of its data right behind it (none for an empty file).
Sector Descriptor(const PlannedFile& file) {
    Sector s{};
    const fiad::Header fields = tifiles::ToFiadHeader(file.header, file.disk.name);
    std::copy_n(fields.begin(), disk::DescriptorHead, s.begin());
    if (file.header.sectors == 0) return s;
    const int first = file.descriptor + 1;
    const int lastOffset = int(file.header.sectors) - 1;
    s[disk::ChainOffset] = std::uint8_t(first & 0xFF);
    s[disk::ChainOffset + 1] = std::uint8_t((lastOffset & 0x0F) << 4 | first >> 8);
    s[disk::ChainOffset + 2] = std::uint8_t(lastOffset >> 4);
    return s;
}

// The header of a TIFILES file (checked against its size), or of a FIAD file,
// which must not hold more data than its header's sectors.
PlannedFile Sized(const std::string& hostPath) {
    PlannedFile file;
    file.hostPath = hostPath;
    BinaryFile in(hostPath, BinaryFile::Mode::Read);
    const std::int64_t size = in.size();
    if (const std::optional<tifiles::Header> header = tifiles::ReadHeaderIfTifiles(in)) {
        file.header = *header;
        file.bytes = std::int64_t(header->sectors) * SectorSize;
        return file;
    }
    if (size < fiad::HeaderSize)
        throw ExportRefused("File '" + hostPath + "' is no FIAD file: it has " + std::to_string(size) +
                            " bytes, less than its 128-byte header");
    fiad::Header bytes;
    in.seek(0);
    in.readExact(bytes.data(), bytes.size());
    file.header = tifiles::FromFiadHeader(bytes);
    file.bytes = fiad::LengthFromFileSize(size);
    if (file.bytes > std::int64_t(file.header.sectors) * SectorSize)
        throw ExportRefused("File '" + hostPath + "' holds " + std::to_string(file.bytes) +
                            " bytes of data, more than the " + std::to_string(file.header.sectors) +
                            " sectors its header gives");
    return file;
}

// The descriptor index: the descriptors' sectors in the order of their names'
// ten bytes (blank-padded), which the controller searches by halving. Disk
// names are plain ASCII, so signed and unsigned byte order agree.
Sector Index(const std::vector<PlannedFile>& files) {
    std::vector<std::size_t> order(files.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return fiad::NameField(files[a].disk.name) < fiad::NameField(files[b].disk.name);
    });
    Sector s{};
    for (std::size_t i = 0; i < order.size(); ++i) {
        s[2 * i] = std::uint8_t(files[order[i]].descriptor >> 8);
        s[2 * i + 1] = std::uint8_t(files[order[i]].descriptor);
    }
    return s;
}

// Sizes and names every file and checks that the list fits on the disk.
Layout Plan(const std::vector<ImageFile>& files) {
    const int count = int(files.size());
    if (count > disk::IndexEntries)
        throw ExportRefused("Too many files for the disk image: " + std::to_string(count) + " files, at most " +
                            std::to_string(disk::IndexEntries) + " fit");
    Layout layout;
    std::vector<std::string> rowNames;
    for (const ImageFile& input : files) {
        PlannedFile file = Sized(input.hostPath);
        file.descriptor = int(std::min<std::int64_t>(layout.end, TotalSectors));
        layout.end += 1 + file.header.sectors;
        rowNames.push_back(input.name);
        layout.files.push_back(std::move(file));
    }
    if (layout.end > TotalSectors)
        throw ExportRefused("The files do not fit on the disk image: they need " +
                            std::to_string(layout.end - disk::FirstFileSector) + " sectors, " +
                            std::to_string(TotalSectors - disk::FirstFileSector) + " are free");
    const std::vector<DiskName> names = AssignDiskNames(rowNames);
    for (std::size_t i = 0; i < names.size(); ++i) layout.files[i].disk = names[i];
    return layout;
}

void WriteImage(const Layout& layout, const std::string& imageName, const std::string& volumeName) {
    ReplacementFile out(imageName);
    BinaryFile& image = out.file();
    const Sector volume = VolumeBlock(layout.end, volumeName);
    const Sector index = Index(layout.files);
    image.write(volume.data(), volume.size());
    image.write(index.data(), index.size());

    std::vector<std::uint8_t> data;
    for (const PlannedFile& file : layout.files) {
        // The whole data area in one piece; a partial last sector stays zero-padded.
        data.assign(std::size_t(file.header.sectors) * SectorSize, 0);
        BinaryFile in(file.hostPath, BinaryFile::Mode::Read);
        in.seek(fiad::HeaderSize);
        in.readExact(data.data(), std::size_t(file.bytes));
        in.close();
        const Sector descriptor = Descriptor(file);
        image.write(descriptor.data(), descriptor.size());
        image.write(data.data(), data.size());
    }
    Sector filler;
    for (int s = int(layout.end); s < TotalSectors; ++s) {
        filler.fill(std::uint8_t((s - layout.end) % 256));
        image.write(filler.data(), filler.size());
    }
    out.commit();
}

} // namespace

std::vector<std::string> WriteDiskImage(const std::vector<ImageFile>& files, const std::string& imageName,
                                        const std::string& volumeName) {
    const Layout layout = Plan(files);
    WriteImage(layout, imageName, volumeName);
    std::vector<std::string> lines;
    for (const PlannedFile& file : layout.files) {
        if (!file.disk.report.empty()) lines.push_back(file.disk.report);
        const std::int64_t missing = std::int64_t(file.header.sectors) * SectorSize - file.bytes;
        if (missing > 0)
            lines.push_back("File '" + file.hostPath + "' holds " + std::to_string(missing) +
                            " bytes fewer than its header gives (a Read ended it early): they are zeros on "
                            "the disk image");
    }
    return lines;
}

} // namespace doad
