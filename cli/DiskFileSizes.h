// The size columns of a disk image's listing, for the table and for --json:
// a program's bytes (from its EOF offset) and the 64-byte records it takes on
// tape; a data file's sectors in bytes and, for fixed records, its record
// count (none for variable records).
#pragma once

#include "DiskCatalog.h"

#include <optional>

struct DiskFileSizes {
    long bytes = 0;
    std::optional<long> records;
};

DiskFileSizes SizesOf(const disk::File& file);
