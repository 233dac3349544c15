// The export to a DOAD disk image: the FIAD files of the last Read's rows,
// packed into the sector dump of a 360-sector single-sided TI-99/4A disk.
#pragma once

#include "CommandWindow.h"
#include "SharedState.h"

#include <string>

// ButDoadClick: exports rows 1 to DecodedCount of the file list (TI names from
// column 0) into imageName. Refuses what does not fit before writing anything;
// an input/output error closes the image, enables ButDoad again and is raised on.
void ExportDiskImage(CommandWindow& window, const DecodedFileList& decoded, const std::string& imageName);
