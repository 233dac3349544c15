// The merge of readings by place, on readings built as a decoder gives them:
// every record slot at its place on the tape (where the layout puts it, 16
// bit cells after the end of the header's sync and one pair of 1184 cells
// after the other), a lost copy not read. A record is taken from the reading that read
// it at its place, never from one that slipped a record; two takes of one
// tape, lost elsewhere, give the whole file at any lead-in and speed; a take
// of another tape is refused; a guess is said to be one; a damaged header
// takes the count byte that holds the records found.
#include "ReadingMerge.h"
#include "RecordCopies.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

namespace {

constexpr double FirstSlotCells = 16, CopyCells = 592, PairCells = 2 * CopyCells;

RecordCopy Record(int n) {
    std::mt19937 random(unsigned(n) + 11);
    return RandomRecord(random);
}

// A tape file of the given records, every copy read good, its header at
// start, the cell given in samples and drifting by drift cells per pair.
FileReading File(std::int64_t start, int records, int first = 0, double cell = 32, double drift = 0) {
    FileReading file;
    file.start = start;
    file.records = std::uint16_t(records);
    file.counts = {std::uint8_t(records), std::uint8_t(records)};
    file.cell = cell;
    file.speed = 100 * 32 / cell;
    double place = double(start) + FirstSlotCells * cell;
    for (int r = 0; r < records; ++r) {
        const RecordCopy bytes = Record(first + r);
        file.reads.push_back({{CopyRead{bytes, true, true}, CopyRead{bytes, true, true}}, std::int64_t(place), 100});
        place += (PairCells + drift) * cell;
    }
    file.end = std::int64_t(place);
    return file;
}

// Both copies of a slot not found on the tape: the slot keeps its place.
void Lose(FileReading& file, int slot) {
    for (CopyRead& copy : file.reads[slot].copies) copy = CopyRead{};
}

// One copy of a slot read with the given bits flipped.
void Hit(FileReading& file, int slot, int copy, std::initializer_list<int> bits) {
    CopyRead& c = file.reads[slot].copies[copy];
    c.bytes = Flipped(c.bytes, bits);
    c.ok = DataSum(c.bytes) == c.bytes[64];
}

// A copy of the record garbled so that its checksum still holds: a bit of
// value 1 moved from one byte to another.
RecordCopy GarbledPassing(const RecordCopy& right) {
    const auto odd = [&](bool set) {
        return int(std::find_if(right.begin(), right.begin() + 64, [&](std::uint8_t v) { return (v & 1) == set; }) -
                   right.begin());
    };
    RecordCopy wrong = right;
    wrong[odd(true)] ^= 0x01, wrong[odd(false)] ^= 0x01;
    return wrong;
}

TapeReading Reading(const std::string& source, std::vector<FileReading> files) {
    TapeReading reading;
    reading.source = source;
    reading.files = std::move(files);
    reading.leaderFound = true;
    return reading;
}

// The readings of one recording merged as the Read command merges them.
std::vector<MergedFile> MergeOne(const std::vector<TapeReading>& readings) {
    std::vector<MergedFile> files;
    for (const FileGroup& group : GroupByPosition(readings)) files.push_back(MergeGroup(group, readings[0].source));
    return files;
}

// Several takes of one reading each, named "take N", merged; empty with the refusal when refused.
std::vector<MergedFile> MergeTakes(const std::vector<TapeReading>& takes, std::string& refusal) {
    std::vector<std::vector<TapeReading>> readings;
    for (const TapeReading& take : takes) readings.push_back({take});
    std::vector<std::vector<FileGroup>> groups;
    std::vector<std::string> names;
    for (const std::vector<TapeReading>& take : readings) {
        groups.push_back(GroupByPosition(take));
        names.push_back(take[0].source);
    }
    std::vector<MergedFile> files;
    for (const FileGroup& group : AlignTakes(groups, names, refusal))
        files.push_back(MergeGroup(group, takes[0].source));
    return files;
}

std::vector<RecordState> States(const MergedFile& file) {
    std::vector<RecordState> states;
    for (const MergedRecord& r : file.records) states.push_back(r.state);
    return states;
}

void ExpectRecords(const MergedFile& file, int first) {
    for (std::size_t r = 0; r < file.records.size(); ++r)
        if (file.records[r].state != RecordState::Lost) {
            EXPECT_EQ(file.records[r].bytes, Record(first + int(r))) << r;
        }
}

using S = RecordState;

TEST(ReadingMerge, SlotsInPlaceFollowADriftAndCatchASlip) {
    // 3 % slower along 120 records: every slot in place.
    const FileReading drifting = File(5000, 120, 0, 33, PairCells * 0.03);
    EXPECT_EQ(SlotsInPlace(drifting), std::vector<bool>(120, true));
    // A reading that lost the sync of record 2 and numbered record 3 as 2:
    // slots 2 to 4 do not stand at their places; the empty last one does.
    FileReading slipped = File(5000, 6);
    for (int r = 2; r < 5; ++r) slipped.reads[r] = slipped.reads[r + 1];
    Lose(slipped, 5);
    EXPECT_EQ(SlotsInPlace(slipped), (std::vector<bool>{true, true, false, false, false, true}));
    // A copy late (as a reading that took the second copy for the first) is
    // out of place; a few bytes late is not.
    FileReading late = File(5000, 3);
    late.reads[1].start += std::int64_t((CopyCells + 20) * 32);
    late.reads[2].start += 24 * 32;
    EXPECT_EQ(SlotsInPlace(late), (std::vector<bool>{true, false, true}));
    // A splice moved the tape by a third of a copy after slot 1: followed.
    FileReading spliced = File(5000, 5);
    for (int r = 2; r < 5; ++r) spliced.reads[r].start -= std::int64_t(CopyCells / 3 * 32);
    EXPECT_EQ(SlotsInPlace(spliced), std::vector<bool>(5, true));
    // After a dropout of 8 records, the sync of the next found 3 % off the
    // places predicted from the leader's speed.
    FileReading drifted = File(5000, 10);
    drifted.reads[9].start += std::int64_t(0.03 * 8 * PairCells * 32);
    EXPECT_EQ(SlotsInPlace(drifted), std::vector<bool>(10, true));
}

TEST(ReadingMerge, ReadingsOfOneRecordingAreMatchedByPlace) {
    // The second finder found the headers a few cells apart from the first;
    // a third tape file only it read stands between them.
    FileReading lost = File(10000, 4);
    Lose(lost, 1);
    Hit(lost, 2, 0, {7});
    FileReading other = File(10000 + 5 * 32, 4);
    other.reads[2].copies[1] = CopyRead{};
    const TapeReading first = Reading("the slope finder", {lost, File(900000, 2, 10)});
    const TapeReading second = Reading("the spike finder", {other, File(500000, 1, 20), File(900000 - 64, 2, 10)});
    const std::vector<MergedFile> files = MergeOne({first, second});
    ASSERT_EQ(files.size(), 3u);
    EXPECT_EQ(States(files[0]), (std::vector<S>{S::Good, S::Recovered, S::Recovered, S::Good}));
    EXPECT_EQ(files[0].records[1].source, "the spike finder");
    EXPECT_EQ(files[0].records[2].source, "");
    EXPECT_EQ(files[0].records[2].first[0].ok, false); // the own bad copy, for the log
    ExpectRecords(files[0], 0);
    EXPECT_EQ(files[1].foundBy, "the spike finder");
    ExpectRecords(files[1], 20);
    EXPECT_EQ(States(files[2]), (std::vector<S>{S::Good, S::Good}));
}

TEST(ReadingMerge, AReadingThatSlippedARecordNeverGivesItsNeighbour) {
    // The first reading lost record 1; the second lost the sync of record 1
    // and read record 2 in its slot, at record 2's place, checksum good.
    FileReading own = File(10000, 4);
    Lose(own, 1);
    FileReading slipped = File(10000, 4);
    for (int r = 1; r < 3; ++r) slipped.reads[r] = slipped.reads[r + 1];
    Lose(slipped, 3);
    const std::vector<MergedFile> files =
        MergeOne({Reading("the slope finder", {own}), Reading("the spike finder", {slipped})});
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(States(files[0]), (std::vector<S>{S::Good, S::Lost, S::Good, S::Good}));
    ExpectRecords(files[0], 0);

    // A take that slipped the same way gives nothing for the lost record either.
    std::string refusal;
    const std::vector<MergedFile> takes =
        MergeTakes({Reading("take 1", {own}), Reading("take 2", {slipped})}, refusal);
    EXPECT_EQ(refusal, "");
    ASSERT_EQ(takes.size(), 1u);
    EXPECT_EQ(takes[0].records[1].state, S::Lost);
    ExpectRecords(takes[0], 0);
}

TEST(ReadingMerge, TwoTakesLostElsewhereGiveTheWholeTape) {
    // Take 1 lost record 1 of file 1 and the header of nothing; take 2,
    // started later and running 4 % slow with a drift, lost record 3 of
    // file 1 and the whole of file 2's record 0, and read one count byte of
    // file 3 wrong.
    FileReading a1 = File(3000, 5), a2 = File(400000, 2, 10), a3 = File(700000, 3, 20);
    Lose(a1, 1);
    Hit(a2, 1, 0, {100});
    FileReading b1 = File(90000, 5, 0, 33.3, 10), b2 = File(520000, 2, 10, 33.3), b3 = File(830000, 3, 20, 33.3);
    Lose(b1, 3);
    Lose(b2, 0);
    b3.counts[1] = 0x13;
    b3.countsAgree = false;
    std::string refusal;
    const std::vector<MergedFile> files =
        MergeTakes({Reading("take 1", {a1, a2, a3}), Reading("take 2", {b1, b2, b3})}, refusal);
    EXPECT_EQ(refusal, "");
    ASSERT_EQ(files.size(), 3u);
    EXPECT_EQ(States(files[0]), (std::vector<S>{S::Good, S::Recovered, S::Good, S::Good, S::Good}));
    EXPECT_EQ(files[0].records[1].source, "take 2");
    EXPECT_EQ(States(files[1]), (std::vector<S>{S::Good, S::Recovered}));
    EXPECT_EQ(files[1].records[1].source, "");
    EXPECT_EQ(States(files[2]), (std::vector<S>{S::Good, S::Good, S::Good}));
    for (int f = 0; f < 3; ++f) ExpectRecords(files[f], f * 10);
}

TEST(ReadingMerge, ATakeOfAnotherTapeIsRefused) {
    struct Case {
        const char* name;
        std::vector<FileReading> other;
        const char* why;
    };
    // One copy passed its checksum garbled, the other is bad.
    FileReading garbled = File(3000, 5);
    garbled.reads[2].copies[0].bytes = GarbledPassing(Record(2));
    Hit(garbled, 2, 1, {30});
    const Case cases[] = {
        {"other record counts", {File(3000, 4), File(400000, 1, 10)},
         "none of its tape files matches one of the other's"},
        {"other contents", {File(3000, 5, 50)}, "record 0 of tape file 1 differs"},
        {"a second file of other contents", {File(3000, 5), File(400000, 2, 30)}, "record 0 of tape file 2 differs"},
        {"one garbled record among alike ones", {garbled}, ""},
        // The take began after the first file; its second has the first's header.
        {"the second and a third file", {File(1000, 2, 10), File(300000, 5, 40)}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string refusal;
        const std::vector<MergedFile> files =
            MergeTakes({Reading("a.wav", {File(3000, 5), File(400000, 2, 10)}), Reading("b.wav", c.other)}, refusal);
        if (*c.why) {
            EXPECT_EQ(refusal, std::string("'b.wav' is not a recording of the same tape as 'a.wav': ") + c.why);
            EXPECT_TRUE(files.empty());
        } else {
            EXPECT_EQ(refusal, "");
            ASSERT_EQ(files.size(), c.other.size() == 1 ? 2u : 3u);
            // Two good copies of take 1 outvote the garbled one.
            EXPECT_EQ(files[0].records[2].state, S::Good);
            ExpectRecords(files[0], 0);
            ExpectRecords(files[1], 10);
        }
    }
}

TEST(ReadingMerge, ARepairOrATieIsAGuess) {
    // Both own copies of record 1 bad, at different bits: repaired, a guess of one bit.
    FileReading own = File(3000, 3);
    Hit(own, 1, 0, {21});
    Hit(own, 1, 1, {300});
    std::vector<MergedFile> files = MergeOne({Reading("the slope finder", {own})});
    EXPECT_EQ(files[0].records[1].state, S::Repaired);
    EXPECT_EQ(files[0].records[1].changedBits, 1);
    EXPECT_EQ(files[0].records[1].repairedFrom, (std::vector<std::string>{"the slope finder", "the slope finder"}));
    ExpectRecords(files[0], 0);

    // A third bad copy, read by another finder, that misread the first own
    // copy's bit too and rebuilds another record with it: the pairs
    // disagree, so the record is lost.
    std::optional<RecordCopy> third;
    for (int p = 0; p < 65 * 8 && !third; ++p) {
        for (int q = p + 1; q < 65 * 8 && !third; ++q) {
            if (p == 21 || q == 21) continue;
            RecordCopy c = Flipped(Record(1), {21, p, q});
            const auto rebuilt = RepairRecord(own.reads[1].copies[0].bytes, c);
            if (DataSum(c) != c[64] && rebuilt && rebuilt->record != Record(1)) third = c;
        }
    }
    ASSERT_TRUE(third);
    FileReading other = File(3000, 3);
    other.reads[1].copies = {CopyRead{*third, true, false}, CopyRead{}};
    files = MergeOne({Reading("the slope finder", {own}), Reading("the spike finder", {other})});
    EXPECT_EQ(files[0].records[1].state, S::Lost);

    // Two good copies that differ, one in each take: neither is sure.
    FileReading a = File(3000, 3), b = File(3000, 3);
    Lose(a, 2);
    a.reads[2].copies[0] = CopyRead{Record(2), true, true};
    const RecordCopy right = Record(2), wrong = GarbledPassing(right);
    ASSERT_EQ(DataSum(wrong), wrong[64]);
    Lose(b, 2);
    b.reads[2].copies[1] = CopyRead{wrong, true, true};
    std::string refusal;
    files = MergeTakes({Reading("take 1", {a}), Reading("take 2", {b})}, refusal);
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].records[2].state, S::Repaired);
    EXPECT_EQ(files[0].records[2].changedBits, 2);
    EXPECT_EQ(files[0].records[2].bytes, right); // the primary take's, named as a guess
    EXPECT_EQ(files[0].records[2].repairedFrom, (std::vector<std::string>{"take 1", "take 2"}));
}

} // namespace

namespace {

// The file's two count bytes read as given: a damaged header.
FileReading Damaged(FileReading file, std::uint8_t first, std::uint8_t second) {
    file.counts = {first, second};
    file.records = first;
    file.countsAgree = false;
    return file;
}

// A damaged header: the count from the byte that holds the records found at
// their places in any reading and ends before the reading did, else as many
// records as were found; each record from the reading that read it in place,
// one read well in place supplied to a reading whose header was damaged.
TEST(ReadingMerge, ADamagedHeaderTakesTheCountThatHoldsTheRecordsFound) {
    struct Case {
        std::uint8_t first, second;
        int countFrom;
        std::size_t records;
    };
    for (const Case& c : {Case{3, 0x83, 0, 3}, Case{0, 3, 1, 3}, Case{5, 4, 1, 4}, Case{0x40, 2, -1, 3}}) {
        SCOPED_TRACE(int(c.first) * 256 + c.second);
        FileReading own = Damaged(File(5000, 3), c.first, c.second);
        own.reads.pop_back(); // its last record not found
        own.end += std::int64_t(PairCells * 32); // the reading looked on for a record more
        FileReading other = Damaged(File(5000 + 40, 3), c.first, c.second);
        Lose(other, 0);
        const std::vector<MergedFile> files = MergeOne({Reading("own", {own}), Reading("other", {other})});
        ASSERT_EQ(files.size(), 1u);
        EXPECT_EQ(files[0].countFrom, c.countFrom);
        ASSERT_EQ(files[0].records.size(), c.records);
        for (std::size_t r = 0; r < c.records; ++r) {
            const MergedRecord& m = files[0].records[r];
            if (r >= 3) {
                EXPECT_EQ(m.state, RecordState::Lost);
                continue;
            }
            EXPECT_EQ(m.bytes, Record(int(r))) << r;
            EXPECT_EQ(m.source, r == 2 ? "other" : "") << r;
        }
    }
    // A reading that read the header well gives the count; one whose header was damaged still supplies a record.
    FileReading good = File(5000, 3);
    Lose(good, 1);
    const FileReading damaged = Damaged(File(5000 + 40, 3), 0x83, 3);
    const std::vector<MergedFile> files = MergeOne({Reading("own", {good}), Reading("other", {damaged})});
    ASSERT_EQ(files.size(), 1u);
    ASSERT_EQ(files[0].records.size(), 3u);
    EXPECT_TRUE(files[0].header.countsAgree);
    EXPECT_EQ(files[0].records[1].bytes, Record(1));
    EXPECT_EQ(files[0].records[1].source, "other");
    // No record found at all: nothing to write.
    FileReading none = Damaged(File(5000, 2), 2, 3);
    none.reads.clear();
    EXPECT_TRUE(MergeOne({Reading("own", {none})})[0].records.empty());
}

} // namespace
