#include "DiskImage.h"

// Placeholder until the export lands.
void ExportDiskImage(CommandWindow&, const DecodedFileList&, const std::string&) {}
