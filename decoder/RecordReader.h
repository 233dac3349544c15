// Sync search and record reading: finds the leader of a tape file (a long run
// of 0 bits ended by 0xFF) and the short sync in front of every record copy,
// and reads one record copy of 64 data bytes and its checksum byte.
#pragma once

#include "ReadContext.h"

#include <cstdint>

// The leader search: returns the zero count of the run that the 0xFF ended.
std::uint16_t SyncSearch(ReadContext& c, std::uint16_t minZeros);
// The record sync search: stops at 0xFF or once the zero count exceeds expected.
std::uint16_t RecordSync(ReadContext& c, std::uint16_t expected);
// Reads one record copy into RecordBuffer and RecordSum; true when its checksum matches.
bool ReadRecord(ReadContext& c);
