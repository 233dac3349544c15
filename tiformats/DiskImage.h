// A DOAD disk image built from host files: the sector dump of a 360-sector
// single-sided TI-99/4A disk. Takes the host files (each a FIAD or a TIFILES
// file, its type kept) with the name each is to have on the disk; gives the
// image file, in which every name follows the TI rules, the descriptor index
// is sorted by name and the allocation bitmap marks the sectors in use, and
// the lines that tell what was changed on the way.
#pragma once

#include "DiskLayout.h"

#include <stdexcept>
#include <string>
#include <vector>

namespace doad {

// The disk built: the smallest one, single sided and single density.
constexpr int TotalSectors = disk::MinSectors;
constexpr int SectorsPerTrack = 9;

// A list of files that the export refuses: more than the disk holds, a file
// too short to be a FIAD file, or a FIAD file holding more data than its
// header gives. Raised before the image is touched.
class ExportRefused : public std::runtime_error {
public:
    explicit ExportRefused(const std::string& text) : std::runtime_error(text) {}
};

struct ImageFile {
    std::string hostPath; // a FIAD or a TIFILES file
    std::string name;     // the name it is to have on the disk, made to follow the TI rules
};

// Writes files, in their order, into imageName, each with the type, length and
// dates of its header. Refuses what does not fit, a file shorter than a FIAD
// header or longer than its header gives (ExportRefused), and a damaged
// TIFILES file (tifiles::BadFile), before writing anything. A FIAD file shorter
// than its header gives (a Read ended it early) is completed with zeros. The
// image replaces a file of that name only once it is complete; an input/output
// error leaves that file as it was and is raised on. volumeName (a name by the
// disk rules) goes into the volume block. Returns, file by file, the line of a
// name changed to follow the TI rules and the line of a file completed with zeros.
std::vector<std::string> WriteDiskImage(const std::vector<ImageFile>& files, const std::string& imageName,
                                        const std::string& volumeName);

} // namespace doad
