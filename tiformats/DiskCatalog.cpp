// The volume information block (sector 0: name, total sectors, geometry, the
// mark "DSK", the allocation bitmap from byte 56), the file descriptor index
// (sector 1: up to 128 big-endian descriptor sectors, ended by a zero), and
// each descriptor record: its first 28 bytes laid out as a FIAD header, then
// from byte 28 up to 76 clusters of 3 bytes, each the first sector of the
// cluster (12 bits) and the file's sector offset of its last sector (12 bits).
// The bitmap of a disk of more than 1600 sectors has one bit for each unit of
// 2 (or more) sectors; the clusters count in sectors all the same, as disk
// managers write them. Every number read is checked against the image before
// it is used.
#include "DiskCatalog.h"

#include "BinaryFile.h"
#include "DiskCheck.h"
#include "FilePaths.h"

#include <algorithm>

namespace disk {
namespace {

std::string Quoted(const std::string& imageName) {
    return "Disk image '" + imageName + "'";
}

// Ten name bytes without the blanks (or zeros) that pad them.
std::string Trimmed(const std::uint8_t* bytes) {
    std::string name(bytes, bytes + 10);
    name.erase(name.find_last_not_of(std::string(" \0", 2)) + 1);
    return name;
}

int Big16(const std::uint8_t* at) {
    return at[0] << 8 | at[1];
}

void CheckSize(const std::string& imageName, std::uint64_t size) {
    if (size % SectorSize != 0 || size < std::uint64_t(MinSectors) * SectorSize ||
        size > std::uint64_t(MaxSectors) * SectorSize)
        throw BadImage(Quoted(imageName) + " is no TI disk image: it has " + std::to_string(size) +
                       " bytes, and a disk image holds " + std::to_string(MinSectors) + " to " +
                       std::to_string(MaxSectors) + " sectors of " + std::to_string(SectorSize) +
                       " bytes");
}

std::span<const std::uint8_t> SectorAt(std::span<const std::uint8_t> image, int sector) {
    return image.subspan(std::size_t(sector) * SectorSize, SectorSize);
}

void ReadVolume(std::span<const std::uint8_t> image, const std::string& imageName, Catalog& c) {
    CheckSize(imageName, image.size());
    const auto vib = SectorAt(image, 0);
    if (!std::equal(vib.begin() + 13, vib.begin() + 16, "DSK"))
        throw BadImage(Quoted(imageName) +
                       " is no TI disk image: its first sector does not carry the mark \"DSK\"");
    c.volumeName = Trimmed(vib.data());
    c.totalSectors = Big16(&vib[10]);
    const int held = int(image.size() / SectorSize);
    if (c.totalSectors != held)
        throw BadImage(Quoted(imageName) + " is damaged: its volume block gives " +
                       std::to_string(c.totalSectors) + " sectors, the file holds " +
                       std::to_string(held));
    c.bitmap.assign(vib.begin() + BitmapOffset, vib.end());
    c.sectorsPerTrack = vib[12];
    c.tracksPerSide = vib[17];
    c.sides = vib[18];
    c.density = vib[19];
    while ((c.totalSectors + c.sectorsPerUnit - 1) / c.sectorsPerUnit > BitmapUnits)
        c.sectorsPerUnit *= 2;
    for (int first = 0; first < c.totalSectors; first += c.sectorsPerUnit) {
        const int unit = first / c.sectorsPerUnit;
        if ((vib[BitmapOffset + unit / 8] >> (unit % 8) & 1) == 0)
            c.freeSectors += std::min(c.sectorsPerUnit, c.totalSectors - first);
    }
}

// The clusters of the chain up to its first fault; the fault (after where) in
// damage. A last cluster may reach past the file to the end of its allocation
// unit: it counts up to the file's end.
void ReadChain(std::span<const std::uint8_t> fdr, int totalSectors, const std::string& where, File& file) {
    const int sectors = fdr[14] << 8 | fdr[15];
    int covered = 0;
    for (int k = 0; covered < sectors; ++k) {
        const std::string cluster = "cluster " + std::to_string(k + 1);
        const std::uint8_t* e = &fdr[ChainOffset + 3 * k];
        const int first = k < MaxClusters ? e[0] | (e[1] & 0x0F) << 8 : 0;
        const int lastOffset = k < MaxClusters ? e[1] >> 4 | e[2] << 4 : 0;
        const int count = lastOffset - covered + 1;
        if (k == MaxClusters)
            file.damage = "its descriptor gives " + std::to_string(sectors) + " sectors, its " +
                          std::to_string(MaxClusters) + " clusters hold " + std::to_string(covered);
        else if (first == 0 && lastOffset == 0)
            file.damage = "its descriptor gives " + std::to_string(sectors) + " sectors, its cluster chain holds " +
                          std::to_string(covered);
        else if (lastOffset < covered)
            file.damage = "its cluster chain is out of order: " + cluster + " ends at sector offset " +
                          std::to_string(lastOffset) + ", before sector offset " + std::to_string(covered);
        else if (first < FirstFileSector || first + count > totalSectors)
            file.damage = "its " + cluster + " (sectors " + std::to_string(first) + " to " +
                          std::to_string(first + count - 1) + ") lies outside the image's file sectors (" +
                          std::to_string(FirstFileSector) + " to " + std::to_string(totalSectors - 1) + ")";
        if (!file.damage.empty()) {
            file.damage = where + file.damage;
            return;
        }
        const int used = std::min(count, sectors - covered);
        file.clusters.push_back({first, used});
        covered += used;
    }
}

} // namespace

Catalog ReadCatalog(std::span<const std::uint8_t> image, const std::string& imageName) {
    Catalog c;
    ReadVolume(image, imageName, c);
    const auto index = SectorAt(image, IndexSector);
    for (int i = 0; i < IndexEntries; ++i) {
        const int at = Big16(&index[2 * i]);
        if (at == 0) break;
        if (at < FirstFileSector || at >= c.totalSectors) {
            c.problems.push_back(Quoted(imageName) + " is damaged: entry " + std::to_string(i + 1) +
                                 " of its file index points to sector " + std::to_string(at) +
                                 ", outside its file sectors (" + std::to_string(FirstFileSector) + " to " +
                                 std::to_string(c.totalSectors - 1) + ")");
            continue;
        }
        const auto fdr = SectorAt(image, at);
        File file;
        file.name = Trimmed(fdr.data());
        file.descriptor = at;
        file.header = tifiles::FromFiadHeader(fdr);
        std::copy_n(fdr.begin(), DescriptorHead, file.fiadHeader.begin());
        ReadChain(fdr, c.totalSectors,
                  Quoted(imageName) + " is damaged: file '" + VisibleName(file.name) + "' in sector " +
                      std::to_string(at) + ": ",
                  file);
        if (!file.damage.empty()) c.problems.push_back(file.damage);
        c.files.push_back(std::move(file));
    }
    AddConsistencyProblems(Quoted(imageName) + " is inconsistent: ", c);
    return c;
}

const File* FindFile(const Catalog& catalog, const std::string& name) {
    for (const bool shown : {false, true}) {
        const auto found = std::find_if(catalog.files.begin(), catalog.files.end(), [&](const File& f) {
            return (shown ? VisibleName(f.name) : f.name) == name;
        });
        if (found != catalog.files.end()) return &*found;
    }
    return nullptr;
}

tifiles::Bytes FileData(std::span<const std::uint8_t> image, const File& file) {
    if (!file.damage.empty()) throw BadImage(file.damage);
    tifiles::Bytes data;
    for (const Cluster& cluster : file.clusters) {
        const auto bytes = image.subspan(std::size_t(cluster.firstSector) * SectorSize,
                                         std::size_t(cluster.sectors) * SectorSize);
        data.insert(data.end(), bytes.begin(), bytes.end());
    }
    return data;
}

tifiles::Bytes AsTifiles(std::span<const std::uint8_t> image, const File& file) {
    const auto header = tifiles::FormatHeader(file.header);
    tifiles::Bytes out(header.begin(), header.end());
    const tifiles::Bytes data = FileData(image, file);
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

tifiles::Bytes AsFiad(std::span<const std::uint8_t> image, const File& file) {
    tifiles::Bytes out(file.fiadHeader.begin(), file.fiadHeader.end());
    const tifiles::Bytes data = FileData(image, file);
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

tifiles::Bytes LoadImage(const std::string& path) {
    BinaryFile file(path, BinaryFile::Mode::Read);
    const std::int64_t size = file.size();
    CheckSize(path, std::uint64_t(size));
    tifiles::Bytes bytes(std::size_t(size), 0);
    file.readExact(bytes.data(), bytes.size());
    file.close();
    return bytes;
}

} // namespace disk
