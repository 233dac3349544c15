// The export to a DOAD disk image (ButDoadClick): the FIAD files of the last
// Read's rows packed into a disk image. Takes the window (the names in column
// 0 of the file list) and the last Read's files (DecodedFiles in FiadPath);
// gives the image file, and in the status history each name changed to follow
// the TI rules and each file completed with zeros.
#pragma once

#include "CommandWindow.h"
#include "DiskImage.h"
#include "SharedState.h"

#include <string>

// Exports rows 1 to DecodedCount of the file list into imageName, each file
// with the type, length and dates of its header. Refuses what does not fit, a
// file shorter than a FIAD header or longer than its header gives
// (doad::ExportRefused), and a damaged TIFILES file (tifiles::BadFile), before
// writing anything. A FIAD file shorter than its header gives (a Read ended it
// early) is completed with zeros, said in a status history line. The image
// replaces a file of that name only once it is complete; an input/output error
// leaves that file as it was, enables ButDoad again and is raised on.
// volumeName (a name by the disk rules) goes into the volume block; the
// window's export keeps "TESTDISK".
void ExportDiskImage(CommandWindow& window, const DecodedFileList& decoded, const std::string& imageName,
                     const std::string& volumeName = "TESTDISK");
