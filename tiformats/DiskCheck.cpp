/*
 * Cross-checks a catalogue whose files have been read: builds a map giving each sector one owner,
 * from the descriptors and clusters, then holds the allocation bitmap against it. Faults gather as
 * text in one list and join the catalogue's problems at the end, so a bad disk is still listed.
 * Sector numbers index the map unchecked, which relies on ReadCatalog having kept descriptors and
 * clusters inside the image.
 */
#include "DiskCheck.h"

#include "FilePaths.h"

#include <algorithm>
#include <map>
#include <set>

namespace disk {
namespace {

// Both marks are negative so that they cannot equal a file's index, which starts at 0.
constexpr int Free = -1;
constexpr int VolumeAndIndex = -2; // sectors 0 and 1

std::string Named(const File& file) { return "file '" + VisibleName(file.name) + "'"; }

// "sector 5", "sectors 5 to 7, 9": the sectors of the list, in runs.
std::string Runs(const std::vector<int>& sectors) {
    std::string text = sectors.size() == 1 ? "sector " : "sectors ";
    for (std::size_t i = 0; i < sectors.size();) {
        // Joins only neighbours in list order, so an unsorted list gives broken runs.
        std::size_t j = i;
        while (j + 1 < sectors.size() && sectors[j + 1] == sectors[j] + 1) ++j;
        text += (i == 0 ? "" : ", ") + std::to_string(sectors[i]);
        if (j > i) text += " to " + std::to_string(sectors[j]);
        i = j + 1;
    }
    return text;
}

void CheckLength(const File& f, std::vector<std::string>& found) {
    const tifiles::Header& h = f.header;
    if (h.sectors == 0 && h.eofOffset != 0)
        found.push_back(Named(f) + " has no data sectors, yet its EOF offset is " + std::to_string(h.eofOffset));
    // Only fixed records can be held against the sectors: 100 sectors of 3 records hold 300, so a
    // count of 301 is reported. Zero records per sector is passed over, as any count would exceed
    // the product.
    const bool fixedData = !(h.flags & (tifiles::ProgramFlag | tifiles::VariableFlag));
    if (fixedData && h.recordsPerSector != 0 && h.level3Records > h.sectors * h.recordsPerSector)
        found.push_back(Named(f) + " gives " + std::to_string(h.level3Records) + " records, more than its sectors hold (" +
                        std::to_string(h.sectors) + " of " + std::to_string(h.recordsPerSector) + " records)");
}

// Who uses each sector: the volume block and index, a file (its index in the
// catalogue), or nobody; each sector claimed twice is a problem.
std::vector<int> Owners(const Catalog& c, std::vector<std::string>& found) {
    std::vector<int> owner(std::size_t(c.totalSectors), Free);
    owner[0] = owner[1] = VolumeAndIndex;
    std::set<int> listed;
    std::vector<bool> duplicate(c.files.size(), false);
    // All descriptors are claimed before any cluster, so a cluster running into a later file's
    // descriptor is noticed too.
    for (std::size_t i = 0; i < c.files.size(); ++i) {
        const File& f = c.files[i];
        duplicate[i] = !listed.insert(f.descriptor).second;
        if (duplicate[i]) {
            found.push_back("its file index lists the descriptor of " + Named(f) + " (sector " +
                            std::to_string(f.descriptor) + ") more than once");
            continue;
        }
        owner[std::size_t(f.descriptor)] = int(i);
    }
    std::map<std::pair<int, int>, std::vector<int>> shared;
    for (std::size_t i = 0; i < c.files.size(); ++i) {
        // A repeated entry has the same clusters as the first and would clash with it on every
        // sector.
        if (duplicate[i]) continue;
        const File& f = c.files[i];
        std::vector<int> overlap;
        bool ownDescriptor = false;
        for (const Cluster& cluster : f.clusters)
            for (int s = cluster.firstSector; s < cluster.firstSector + cluster.sectors; ++s) {
                int& who = owner[std::size_t(s)];
                // Must come before the test for the file's own index: the first pass gave this
                // sector to the file, and it would pass for an overlap.
                if (s == f.descriptor)
                    ownDescriptor = true;
                else if (who == int(i))
                    overlap.push_back(s);
                else if (who != Free)
                    shared[{std::min(who, int(i)), std::max(who, int(i))}].push_back(s);
                else
                    who = int(i);
            }
        if (ownDescriptor)
            found.push_back(Named(f) + ": its cluster chain points into its own descriptor (sector " +
                            std::to_string(f.descriptor) + ")");
        if (!overlap.empty())
            found.push_back(Named(f) + ": its clusters overlap, two of them holding " + Runs(overlap));
        CheckLength(f, found);
    }
    for (auto& [pair, sectors] : shared) {
        // Sectors were added in cluster order, and Runs needs them ascending.
        std::sort(sectors.begin(), sectors.end());
        found.push_back(Named(c.files[std::size_t(pair.first)]) + " and " + Named(c.files[std::size_t(pair.second)]) +
                        " both use " + Runs(sectors));
    }
    return owner;
}

void CheckBitmap(const Catalog& c, const std::vector<int>& owner, std::vector<std::string>& found) {
    std::vector<int> freeButUsed, usedButFree;
    for (int first = 0; first < c.totalSectors; first += c.sectorsPerUnit) {
        const int unit = first / c.sectorsPerUnit;
        // Lowest bit first: with 2 sectors per unit, sector 100 is unit 50, which is bit 2 of byte
        // 6.
        const bool marked = c.bitmap[std::size_t(unit / 8)] >> (unit % 8) & 1;
        // The last unit may reach past the disk's end; the cut keeps the index inside owner.
        const int end = std::min(c.totalSectors, first + c.sectorsPerUnit);
        bool used = false;
        for (int s = first; s < end; ++s) used = used || owner[std::size_t(s)] != Free;
        for (int s = first; s < end; ++s) {
            // One owned sector makes the whole unit used, so the spare half of a 2-sector unit is
            // not reported as unused; in a unit marked free, only the owned sectors are listed.
            if (used && !marked && owner[std::size_t(s)] != Free) freeButUsed.push_back(s);
            if (marked && !used) usedButFree.push_back(s);
        }
    }
    if (!freeButUsed.empty())
        found.push_back("its allocation bitmap marks free what files use (a new file would overwrite it): " +
                        Runs(freeButUsed));
    // A file with a damaged chain owns just the clusters read before the fault, so its remaining
    // sectors can appear here.
    if (!usedButFree.empty())
        found.push_back("its allocation bitmap marks used what no file uses: " + Runs(usedButFree));
}

} // namespace

void AddConsistencyProblems(const std::string& prefix, Catalog& catalog) {
    std::vector<std::string> found;
    const std::vector<int> owner = Owners(catalog, found);
    CheckBitmap(catalog, owner, found);
    for (const std::string& problem : found) catalog.problems.push_back(prefix + problem);
}

} // namespace disk
