// What one reading of a recording found, before anything is written: every
// tape file (where its header stands, the record count it announces, the bit
// cell and speed measured on its leader) and a slot for every record it
// announces (with a damaged header, those found up to the next leader), in
// tape order, each at its place on the tape, with its two copies as they
// stand there. Several readings of one recording
// (by different change finders) or of several recordings of one tape are
// merged record by record from these.
#pragma once

#include "RecordRepair.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct CopyRead {
    RecordCopy bytes{}; // 64 data bytes and the checksum byte
    bool read = false;  // a copy was on the tape at its place: its sync found in time, on signal
    bool ok = false;    // read whole, and its checksum holds
};

struct RecordReads {
    std::array<CopyRead, 2> copies;
    std::int64_t start = 0; // samples of the stream before the record pair: found, or reckoned from the layout
    double speed = 0;       // percent of nominal; 0 when not measured
};

struct FileReading {
    std::int64_t start = 0; // samples of the stream before the header
    std::int64_t end = 0;
    std::uint16_t records = 0;
    bool headerFound = true; // false: a leader tone heard, then record syncs or the end, and no header between
    bool countsAgree = true; // the two record-count bytes agree and are not 0
    std::array<std::uint8_t, 2> counts{}; // the two bytes as read
    double cell = 0;         // samples, as measured on the leader; 0 when not measured
    double speed = 0;        // percent of nominal; 0 when not measured
    std::vector<RecordReads> reads;
};

struct TapeReading {
    std::string source; // who read it, as the log names it: "the spike finder", "take 2 (b.wav)"
    std::vector<FileReading> files;
    bool leaderFound = false;
    std::int64_t samples = 0; // the length of the stream read
};

// Whether another reading could add to this one: no tape file, a header
// whose counts disagree, a record with no good copy, or a file cut short.
bool LeavesSomethingUnread(const TapeReading& reading);
