// What a disk manager checks of a disk image once its catalogue is read:
// takes the catalogue (its files' descriptors and clusters, its allocation
// bitmap) and adds a problem for every inconsistency: a descriptor listed by
// more than one index entry, a cluster in its own file's descriptor, clusters
// of one file that overlap, sectors that two files use, an EOF offset or a
// record count past a file's data, and sectors the bitmap marks free that a
// file uses or marks used that no file uses.
#pragma once

#include "DiskCatalog.h"

#include <string>

namespace disk {

// Adds each inconsistency to catalog.problems as prefix followed by what is wrong.
void AddConsistencyProblems(const std::string& prefix, Catalog& catalog);

} // namespace disk
