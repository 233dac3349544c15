// The export to a DOAD disk image: the FIAD files of the last Read's rows,
// packed into the sector dump of a 360-sector single-sided TI-99/4A disk.
// Takes the rows of the file list (names from column 0, host files from
// DecodedFiles in FiadPath, each a FIAD or a TIFILES file, its type kept);
// gives the image file, in which every name follows the TI rules (each change reported in the
// status history), the descriptor index is sorted by name and the allocation
// bitmap marks the sectors in use.
#pragma once

#include "CommandWindow.h"
#include "SharedState.h"

#include <stdexcept>
#include <string>

namespace doad {

constexpr int SectorSize = 256;
constexpr int TotalSectors = 360;
constexpr int SectorsPerTrack = 9;
constexpr int MaxFiles = 128;        // entries of the file descriptor index
constexpr int FirstDescriptor = 2;   // after the volume block and the index

// A list of files that the export refuses: more than the disk holds, a file
// too short to be a FIAD file, or a FIAD file holding more data than its
// header gives. Raised before the image is touched.
class ExportRefused : public std::runtime_error {
public:
    explicit ExportRefused(const std::string& text) : std::runtime_error(text) {}
};

} // namespace doad

// ButDoadClick: exports rows 1 to DecodedCount of the file list into
// imageName, each file with the type, length and dates of its header. Refuses
// what does not fit, a file shorter than a FIAD header or longer than its
// header gives (ExportRefused), and a damaged TIFILES file (tifiles::BadFile),
// before writing anything. A FIAD file shorter than its header gives (a Read
// ended it early) is completed with zeros, said in a status history line. The image replaces a file of that name only once it is
// complete; an input/output error leaves that file as it was, enables ButDoad
// again and is raised on. volumeName (a name by the disk rules) goes into the
// volume block; the window's export keeps "TESTDISK".
void ExportDiskImage(CommandWindow& window, const DecodedFileList& decoded, const std::string& imageName,
                     const std::string& volumeName = "TESTDISK");
