// Fuzz target for the disk image reader: the input is a whole image. It is
// either refused (BadImage) or every file it lists has clusters inside the
// image, which hold exactly its sectors unless its chain is damaged (a
// problem of the catalogue; its data are then refused with BadImage), and its
// TIFILES and FIAD files carry those sectors behind a 128-byte header, the
// TIFILES one accepted by the TIFILES reader. Every problem names the image. Any input is also tried as the start
// of an image of the right size, its volume block's mark and sector count set,
// so that the search reaches the index and the descriptors.
#include "DiskCatalog.h"

#include <algorithm>
#include <cstdlib>

namespace {

void Check(bool ok) {
    if (!ok) std::abort();
}

void CheckImage(std::span<const std::uint8_t> image) {
    disk::Catalog catalog;
    try {
        catalog = disk::ReadCatalog(image, "in");
    } catch (const disk::BadImage&) {
        return;
    }
    Check(catalog.files.size() <= 128 && catalog.freeSectors <= catalog.totalSectors);
    for (const disk::File& file : catalog.files) {
        int sectors = 0;
        for (const disk::Cluster& c : file.clusters) {
            Check(c.firstSector >= 2 && c.sectors > 0 &&
                  c.firstSector + c.sectors <= catalog.totalSectors);
            sectors += c.sectors;
        }
        Check(disk::FindFile(catalog, file.name) != nullptr);
        if (!file.damage.empty()) {
            Check(std::find(catalog.problems.begin(), catalog.problems.end(), file.damage) != catalog.problems.end());
            try {
                disk::FileData(image, file);
                Check(false);
            } catch (const disk::BadImage&) {
            }
            continue;
        }
        Check(sectors == file.header.sectors);
        const std::size_t bytes = std::size_t(sectors) * disk::SectorSize;
        Check(disk::FileData(image, file).size() == bytes);
        const tifiles::Bytes tifilesFile = disk::AsTifiles(image, file);
        Check(tifilesFile.size() == 128 + bytes && disk::AsFiad(image, file).size() == 128 + bytes);
        const tifiles::Header h = tifiles::ReadHeader(tifilesFile, tifilesFile.size(), "t");
        Check(h.sectors == file.header.sectors && h.flags == file.header.flags &&
              h.level3Records == file.header.level3Records);
    }
    for (const std::string& problem : catalog.problems) Check(problem.rfind("Disk image 'in' ", 0) == 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> input(data, size);
    CheckImage(input);
    const std::size_t sectors = std::clamp<std::size_t>(
        (size + disk::SectorSize - 1) / disk::SectorSize, disk::MinSectors, disk::MaxSectors);
    tifiles::Bytes image(sectors * disk::SectorSize, 0);
    std::copy_n(data, std::min(size, image.size()), image.begin());
    image[10] = std::uint8_t(sectors >> 8);
    image[11] = std::uint8_t(sectors);
    std::copy_n("DSK", 3, image.begin() + 13);
    CheckImage(image);
    return 0;
}
