// Reads a TI-99/4A disk image (a sector dump of 256-byte sectors, 360 to 2880
// of them, single or double sided and density) made by any disk manager.
// Takes the image's bytes and never trusts a number in them: gives the volume
// (name, geometry, free sectors) and the files of the descriptor index in
// index order, each with its type fields and its clusters. An image that is no
// disk image at all (its size, its mark, its sector count) is refused with
// BadImage; a damaged index entry or cluster chain is a problem of the
// catalogue, whose text names the image and the fault, and the files around it
// are still listed. Gives a file's data sectors and the file as TIFILES or
// FIAD bytes, refusing (BadImage) a file whose chain is damaged.
#pragma once

#include "DiskLayout.h"
#include "Tifiles.h"

#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace disk {

class BadImage : public std::runtime_error {
  public:
    explicit BadImage(const std::string& text) : std::runtime_error(text) {}
};

// A run of data sectors that follow each other on the disk.
struct Cluster {
    int firstSector;
    int sectors;
};

struct File {
    std::string name;              // the descriptor's name without its padding blanks
    int descriptor = 0;            // the sector of its descriptor record
    tifiles::Header header;        // its sectors, type and record fields, dates and name
    fiad::Header fiadHeader{};     // the descriptor's first 28 bytes as they stand, zeros after them
    std::vector<Cluster> clusters; // in file order, together header.sectors unless damaged
    std::string damage;            // empty, or why its chain cannot be read whole (a problem of the catalogue)
};

struct Catalog {
    std::string volumeName; // without padding blanks
    int totalSectors = 0;
    int sectorsPerTrack = 0;
    int tracksPerSide = 0;
    int sides = 0;
    int density = 0;        // 1 single, 2 double, 3 high
    int sectorsPerUnit = 1; // sectors per bit of the allocation bitmap
    int freeSectors = 0;    // by the allocation bitmap
    std::vector<File> files;
    std::vector<std::string> problems; // each a sentence naming the image and the fault
    std::vector<std::uint8_t> bitmap;  // the allocation bitmap's bytes, one bit per unit
};

// Checks the volume and lists its files; BadImage and every problem name imageName.
Catalog ReadCatalog(std::span<const std::uint8_t> image, const std::string& imageName);
// The file of that name (as the catalog gives it, letter case counting, or as
// VisibleName shows it), or nothing.
const File* FindFile(const Catalog& catalog, const std::string& name);
// The file's data sectors in file order: header.sectors x 256 bytes; a file
// whose chain is damaged raises BadImage with its damage.
tifiles::Bytes FileData(std::span<const std::uint8_t> image, const File& file);
// The file as a TIFILES file (its header, then its data) and as a FIAD file.
tifiles::Bytes AsTifiles(std::span<const std::uint8_t> image, const File& file);
tifiles::Bytes AsFiad(std::span<const std::uint8_t> image, const File& file);

// The whole image file, refused (BadImage) when its size cannot be a disk
// image's before it is read; IoError when it cannot be read.
tifiles::Bytes LoadImage(const std::string& path);

} // namespace disk
