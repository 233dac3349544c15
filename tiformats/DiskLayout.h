// The layout of a TI-99/4A disk, shared by the image reader, its checks and
// the image builder: the sector size, the sector counts a disk image may have,
// where the volume block keeps its allocation bitmap, the descriptor index and
// its entries, and where a descriptor record's cluster chain begins.
#pragma once

namespace disk {

constexpr int SectorSize = 256;  // also the data sectors of a FIAD or TIFILES file
constexpr int MinSectors = 360;  // single sided, single density, 40 tracks of 9 sectors
constexpr int MaxSectors = 2880; // double sided, 80 tracks of 18 sectors

// Sector 0, the volume block: the allocation bitmap from this byte to the end.
constexpr int BitmapOffset = 56;
constexpr int BitmapUnits = (SectorSize - BitmapOffset) * 8;

// Sector 1, the descriptor index: one 16-bit descriptor sector per file.
constexpr int IndexSector = 1;
constexpr int IndexEntries = 128; // the most files a disk holds
constexpr int FirstFileSector = 2; // after the volume block and the index

// A descriptor record: name, type fields and dates (what a FIAD header keeps),
// then the cluster chain in entries of 3 bytes up to the end of the sector.
constexpr int ChainOffset = 28;
constexpr int DescriptorHead = ChainOffset;
constexpr int MaxClusters = (SectorSize - ChainOffset) / 3;

} // namespace disk
