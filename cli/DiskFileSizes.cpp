#include "DiskFileSizes.h"

#include <algorithm>

DiskFileSizes SizesOf(const disk::File& f) {
    DiskFileSizes sizes;
    if (f.header.flags & tifiles::ProgramFlag) {
        sizes.bytes = std::max(0, tifiles::Length(f.header).bytes);
        sizes.records = (sizes.bytes + 63) / 64;
    } else {
        sizes.bytes = long(f.header.sectors) * disk::SectorSize;
        if (!(f.header.flags & tifiles::VariableFlag)) sizes.records = f.header.level3Records;
    }
    return sizes;
}
