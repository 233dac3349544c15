// Merging readings record by record, each record by its place on the tape.
// The readings of one recording (by different change finders) are matched by
// where each tape file's header stands; the merged files of several
// recordings of one tape ("takes") by the order of the tape and their headers
// (the record count and its two bytes) and contents, and refused only where
// they hold other contents at one place (a recording of another tape).
// A reading's record counts for a slot only while it stands where the layout
// of the tape file puts that slot, so a reading that slipped a record never
// gives a neighbour's bytes. Each record is taken from the copies with a good
// checksum (the content most of them hold; a tie is a guess); when none has
// one, it is rebuilt from two differing bad copies where all the pairs that
// rebuild it agree (a guess); else it is lost.
// Each merged record says where it came from.
#pragma once

#include "TapeReading.h"
#include "TapeTimeline.h"

#include <string>
#include <vector>

struct MergedRecord {
    RecordCopy bytes{};
    RecordState state = RecordState::Lost; // Repaired: a guess, from two bad copies or between two good ones
    std::string source;       // the reading it was taken from, when not the primary one
    std::vector<std::string> repairedFrom; // of a guess: the readings of the two copies it was made from
    int changedBits = 0;      // of a guess: the bits guessed
    std::array<CopyRead, 2> first{}; // the primary reading's copies at the record's place, for the log
    std::int64_t start = 0;
    double speed = 0;
};

struct MergedFile {
    FileReading header; // of the first reading that read the record count well, else the first (records left empty)
    int countFrom = -1;  // with a damaged header: the count byte (0, 1) taken as the count, -1: the records found
    std::string foundBy; // that reading's source, when not the primary one
    std::vector<MergedRecord> records;
};

// One reading's file and who read it.
struct SourcedFile {
    const FileReading* file;
    std::string source;
};
// The readings of one tape file, the first one's source first.
using FileGroup = std::vector<SourcedFile>;

// The tape files of one recording's readings, in the order of the tape; the
// first reading is the one merged records count as their own.
std::vector<FileGroup> GroupByPosition(const std::vector<TapeReading>& readings);
// The groups of several takes as one: take 0's order, each later take's
// groups matched in the order of the tape to files of the same header whose
// good records agree (more than they differ) and joined to them, the
// unmatched ones put in between. Empty, and why in refusal, when a take
// matches none of the others' files, or where two files of one header and
// other contents stand at one place (between the same matched files).
std::vector<FileGroup> AlignTakes(const std::vector<std::vector<FileGroup>>& takes,
                                  const std::vector<std::string>& names, std::string& refusal);
// A record read by primary counts as its own; one from elsewhere names its source.
// Where no reading read the record count well, the file holds the records
// found at their places, as many as the count byte that holds them all gives
// (the records after the last one found lost), else as many as were found.
MergedFile MergeGroup(const FileGroup& group, const std::string& primary);
// Which of a tape file's record slots stand where the layout puts them: slot
// i a fixed number of bit cells after the header and i record pairs on,
// counted from the last slot in place so that the speed and a splice are
// followed; a slot off by half a copy or more is not.
std::vector<bool> SlotsInPlace(const FileReading& file);
