// Matching and merging of readings by place. Places are counted in bit cells
// of the tape file's own leader (nominal cells where none was measured): a
// header read in two readings of one recording less than half a leader apart
// is the same tape file, as tape files stand at least a leader apart. A slot
// is in place within half a copy of where the layout puts it, counted from
// the last slot in place: a reading that slipped a copy or a record is
// caught, while the speed and a splice that moved the tape by less are
// followed from there (a reading places each copy at the nearest place).
#include "ReadingMerge.h"

#include "BitClock.h"
#include "TapeLayout.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <optional>

namespace {

using tapelayout::CopyCells, tapelayout::FirstSlotCells, tapelayout::PairCells;
constexpr double SlotTolerance = CopyCells / 2;
constexpr double MatchCells = 768 * 8 / 2;

double CellOf(const FileReading& file) { return file.cell > 0 ? file.cell : BitClock::NominalCell; }

// The first file of the group whose record count was read well; null when none was.
const SourcedFile* HeaderOf(const FileGroup& group) {
    for (const SourcedFile& f : group)
        if (f.file->countsAgree) return &f;
    return nullptr;
}

struct SourcedCopy {
    const RecordCopy* bytes;
    const std::string* source;
};

int BitsBetween(const RecordCopy& a, const RecordCopy& b) {
    int bits = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        bits += std::popcount(unsigned(a[i] ^ b[i]));
    return bits;
}

// Of the good copies, the content most of them hold (a garbled copy passes an
// 8-bit checksum now and then); a tie between two contents is a guess.
void TakeGood(const std::vector<SourcedCopy>& good, const std::string& primary, bool ownBoth, MergedRecord& m) {
    const auto votes = [&](const SourcedCopy& c) {
        return std::count_if(good.begin(), good.end(), [&](const SourcedCopy& o) { return *o.bytes == *c.bytes; });
    };
    const SourcedCopy* chosen = &good.front();
    for (const SourcedCopy& c : good)
        if (votes(c) > votes(*chosen)) chosen = &c;
    m.bytes = *chosen->bytes;
    if (*chosen->source != primary) m.source = *chosen->source;
    const auto rival = std::find_if(good.begin(), good.end(), [&](const SourcedCopy& c) {
        return *c.bytes != *chosen->bytes && votes(c) == votes(*chosen);
    });
    if (rival != good.end()) {
        m.state = RecordState::Repaired;
        m.changedBits = BitsBetween(*chosen->bytes, *rival->bytes);
        m.repairedFrom = {*chosen->source, *rival->source};
        m.source.clear();
        return;
    }
    m.state = ownBoth && *chosen->source == primary && m.first[0].bytes == m.bytes ? RecordState::Good
                                                                                  : RecordState::Recovered;
}

// The record rebuilt from two differing bad copies, where every pair that
// rebuilds it gives the same record; else it stays lost.
void TakeRepair(const std::vector<SourcedCopy>& bad, MergedRecord& m) {
    std::optional<RepairedRecord> found;
    std::vector<std::string> from;
    for (std::size_t a = 0; a < bad.size(); ++a) {
        for (std::size_t b = a + 1; b < bad.size(); ++b) {
            const auto repaired = RepairRecord(*bad[a].bytes, *bad[b].bytes);
            if (!repaired) continue;
            if (found && found->record != repaired->record) return;
            if (!found) found = repaired, from = {*bad[a].source, *bad[b].source};
        }
    }
    if (!found) return;
    m.bytes = found->record;
    m.state = RecordState::Repaired;
    m.changedBits = found->changedBits;
    m.repairedFrom = from;
}

void MergeRecord(const FileGroup& group, const std::vector<std::vector<bool>>& placed, const std::string& primary,
                 std::size_t index, std::uint16_t records, MergedRecord& m) {
    std::vector<SourcedCopy> bad;
    std::vector<SourcedCopy> good;
    bool ownBoth = false; // both own copies good and alike
    for (std::size_t g = 0; g < group.size(); ++g) {
        const FileReading& file = *group[g].file;
        // A reading whose header was damaged places its copies by the same layout.
        if ((file.countsAgree && file.records != records) || index >= file.reads.size() || !placed[g][index])
            continue;
        const RecordReads& reads = file.reads[index];
        const bool own = group[g].source == primary;
        if (own && !m.first[0].read && !m.first[1].read) {
            m.first = reads.copies;
            m.start = reads.start;
            m.speed = reads.speed;
            ownBoth = reads.copies[0].ok && reads.copies[1].ok && reads.copies[0].bytes == reads.copies[1].bytes;
        }
        if (m.start == 0) m.start = reads.start, m.speed = reads.speed;
        for (const CopyRead& copy : reads.copies) {
            const auto same = [&](const SourcedCopy& b) { return *b.bytes == copy.bytes; };
            if (copy.ok)
                good.push_back({&copy.bytes, &group[g].source});
            else if (copy.read && std::none_of(bad.begin(), bad.end(), same))
                bad.push_back({&copy.bytes, &group[g].source});
        }
    }
    if (!good.empty())
        TakeGood(good, primary, ownBoth, m);
    else
        TakeRepair(bad, m);
}

// What a group's header announces: the record count read well, else the two bytes as read.
struct HeaderKey {
    bool agree;
    std::uint16_t records;
    std::array<std::uint8_t, 2> counts;
};

HeaderKey KeyOf(const FileGroup& group) {
    const SourcedFile* header = HeaderOf(group);
    if (header) return {true, header->file->records, header->file->counts};
    return {false, 0, group.front().file->counts};
}

// Both read the same count; or one read it well and one of the other's bytes holds it.
bool SameHeader(const HeaderKey& a, const HeaderKey& b) {
    if (a.agree && b.agree) return a.records == b.records;
    if (a.agree == b.agree) return false;
    const HeaderKey& firm = a.agree ? a : b;
    const HeaderKey& other = a.agree ? b : a;
    return other.counts[0] == firm.records || other.counts[1] == firm.records;
}

// The longest common subsequence of two takes' files, as index pairs, two
// files matching where same(i, j).
template <class Same>
std::vector<std::pair<std::size_t, std::size_t>> Match(std::size_t a, std::size_t b, const Same& same) {
    std::vector<std::vector<int>> best(a + 1, std::vector<int>(b + 1, 0));
    for (std::size_t i = a; i-- > 0;)
        for (std::size_t j = b; j-- > 0;)
            best[i][j] = same(i, j) ? best[i + 1][j + 1] + 1 : std::max(best[i + 1][j], best[i][j + 1]);
    std::vector<std::pair<std::size_t, std::size_t>> pairs;
    for (std::size_t i = 0, j = 0; i < a && j < b;) {
        if (same(i, j) && best[i][j] == best[i + 1][j + 1] + 1) {
            pairs.emplace_back(i++, j++);
        } else if (best[i + 1][j] >= best[i][j + 1]) {
            ++i;
        } else {
            ++j;
        }
    }
    return pairs;
}

bool ReadGood(const MergedRecord& r) { return r.state == RecordState::Good || r.state == RecordState::Recovered; }

// The first record that both groups hold good and differently, where such
// records are no fewer than those they hold alike; -1 when there is none. A
// few that differ among many alike are copies that passed their checksum
// garbled, which the merge of the record settles.
int Differing(const FileGroup& a, const FileGroup& b) {
    const MergedFile ma = MergeGroup(a, {});
    const MergedFile mb = MergeGroup(b, {});
    int alike = 0, differ = 0, first = -1;
    for (std::size_t i = 0; i < ma.records.size() && i < mb.records.size(); ++i) {
        if (!ReadGood(ma.records[i]) || !ReadGood(mb.records[i])) continue;
        if (ma.records[i].bytes == mb.records[i].bytes) {
            ++alike;
        } else {
            ++differ;
            if (first < 0) first = int(i);
        }
    }
    return differ >= alike ? first : -1;
}

// The record count of a tape file whose header was damaged: of its two
// count bytes, the smallest that holds every record found at its place (a
// copy read where the layout puts it) in any reading and whose records all
// begin before the reading ended the file (at the next leader, the end of the
// recording, or where copies stopped turning up); else the records found.
// Gives which byte it took (0 or 1), or -1 for the records found.
int DamagedHeaderCount(const FileGroup& group, const std::vector<std::vector<bool>>& placed, std::size_t& records) {
    std::size_t found = 0;
    double reach = 0; // the slots that begin before a reading ended the file
    for (std::size_t g = 0; g < group.size(); ++g) {
        const FileReading& file = *group[g].file;
        for (std::size_t i = found; i < file.reads.size(); ++i)
            if (placed[g][i] && (file.reads[i].copies[0].read || file.reads[i].copies[1].read)) found = i + 1;
        reach = std::max(reach, (double(file.end - file.start) / CellOf(file) - FirstSlotCells) / PairCells + 1);
    }
    records = found;
    if (found == 0) return -1;
    const std::array<std::uint8_t, 2>& counts = group.front().file->counts;
    int from = -1;
    for (int k = 0; k < 2; ++k) {
        const std::uint8_t count = counts[std::size_t(k)];
        if (count >= found && count <= reach && (from < 0 || count < counts[std::size_t(from)])) from = k;
    }
    if (from >= 0) records = counts[std::size_t(from)];
    return from;
}

} // namespace

std::vector<bool> SlotsInPlace(const FileReading& file) {
    const double cell = CellOf(file);
    std::vector<bool> inPlace(file.reads.size());
    std::int64_t anchor = file.start;
    double anchorCells = 0;
    for (std::size_t i = 0; i < inPlace.size(); ++i) {
        const double expected = FirstSlotCells + double(i) * PairCells;
        const double off = anchorCells + double(file.reads[i].start - anchor) / cell - expected;
        inPlace[i] = std::abs(off) < SlotTolerance;
        if (inPlace[i]) anchor = file.reads[i].start, anchorCells = expected;
    }
    return inPlace;
}

std::vector<FileGroup> GroupByPosition(const std::vector<TapeReading>& readings) {
    std::vector<FileGroup> groups;
    for (const TapeReading& reading : readings) {
        for (const FileReading& file : reading.files) {
            auto near = std::find_if(groups.begin(), groups.end(), [&](const FileGroup& g) {
                const FileReading& front = *g.front().file;
                return double(std::llabs(front.start - file.start)) < MatchCells * CellOf(front);
            });
            if (near != groups.end()) {
                const SourcedFile* header = HeaderOf(*near);
                // A record count at odds with the group's is a misread header: its copies are not taken.
                if (!file.countsAgree || !header || file.records == header->file->records)
                    near->push_back({&file, reading.source});
                continue;
            }
            const auto later = std::find_if(groups.begin(), groups.end(),
                                            [&](const FileGroup& g) { return g.front().file->start > file.start; });
            groups.insert(later, FileGroup{{&file, reading.source}});
        }
    }
    return groups;
}

std::vector<FileGroup> AlignTakes(const std::vector<std::vector<FileGroup>>& takes,
                                  const std::vector<std::string>& names, std::string& refusal) {
    std::vector<FileGroup> merged = takes.front();
    for (std::size_t t = 1; t < takes.size(); ++t) {
        const std::vector<FileGroup>& come = takes[t];
        // For each two files of one header, the first record in which their contents differ (-1: none).
        std::vector<std::vector<std::optional<int>>> differing(merged.size(),
                                                               std::vector<std::optional<int>>(come.size()));
        for (std::size_t i = 0; i < merged.size(); ++i)
            for (std::size_t j = 0; j < come.size(); ++j)
                if (SameHeader(KeyOf(merged[i]), KeyOf(come[j]))) differing[i][j] = Differing(merged[i], come[j]);
        const auto refuse = [&](const std::string& why) {
            refusal = "'" + names[t] + "' is not a recording of the same tape as '" + names[0] + "': " + why;
            return std::vector<FileGroup>{};
        };
        const auto pairs = Match(merged.size(), come.size(), [&](std::size_t i, std::size_t j) {
            return differing[i][j] == -1;
        });
        // Between two matched files, files of one header and other contents stand at one place.
        std::size_t i = 0, j = 0;
        for (std::size_t p = 0; p <= pairs.size(); ++p) {
            const auto [toI, toJ] = p < pairs.size() ? pairs[p] : std::pair{merged.size(), come.size()};
            for (std::size_t a = i; a < toI; ++a)
                for (std::size_t b = j; b < toJ; ++b)
                    if (differing[a][b].value_or(-1) >= 0)
                        return refuse("record " + std::to_string(*differing[a][b]) + " of tape file " +
                                      std::to_string(b + 1) + " differs");
            i = toI + 1, j = toJ + 1;
        }
        if (pairs.empty()) return refuse("none of its tape files matches one of the other's");
        // Each take's own groups in the order of the tape, the matched ones joined.
        std::vector<FileGroup> next;
        i = 0, j = 0;
        for (const auto& [mi, mj] : pairs) {
            while (i < mi) next.push_back(merged[i++]);
            while (j < mj) next.push_back(come[j++]);
            FileGroup joined = merged[i++];
            const FileGroup& other = come[j++];
            joined.insert(joined.end(), other.begin(), other.end());
            next.push_back(std::move(joined));
        }
        while (i < merged.size()) next.push_back(merged[i++]);
        while (j < come.size()) next.push_back(come[j++]);
        merged = std::move(next);
    }
    return merged;
}

MergedFile MergeGroup(const FileGroup& group, const std::string& primary) {
    MergedFile m;
    const SourcedFile* header = HeaderOf(group);
    const SourcedFile& chosen = header ? *header : group.front();
    m.header = *chosen.file;
    m.header.reads.clear();
    if (chosen.source != primary) m.foundBy = chosen.source;
    std::vector<std::vector<bool>> placed;
    for (const SourcedFile& f : group) placed.push_back(SlotsInPlace(*f.file));
    std::size_t records = m.header.records;
    if (!header) m.countFrom = DamagedHeaderCount(group, placed, records);
    m.records.resize(records);
    for (std::size_t i = 0; i < m.records.size(); ++i)
        MergeRecord(group, placed, primary, i, m.header.records, m.records[i]);
    return m;
}
