// Writing merged tape files, the one writer of the default decoder's
// readings (file read, live reading, the takes of a merge): for each one the
// history lines ("Reading File N", the bit cell and speed, the record count),
// a line for each record not read whole from the primary reading's own
// copies (a checksum error of one copy, a record taken from another reading,
// one repaired, and from which copies, one lost, with or without a copy at
// its place), the FIAD file (a lost record as zeros, so that the records
// after it keep their place), its row in the file list and, when given, the
// timeline. A file is "Ok" only when every record was read from a copy whose
// checksum holds; else its status says what: "Checksum error at RECORD N"
// when records were lost whose copies were all read with bad checksums and
// nothing else is wrong, else "Incomplete:" (a damaged header, records lost)
// or "Guessed:" (records rebuilt from damaged copies), naming the records.
// A file whose header was damaged is written as incomplete with the records
// found, and its log says where the count came from (a count byte, or the
// records found). Every tape file found keeps its number, a header lost or
// too damaged to write anything included (never written, and counted as a
// file with an error).
#pragma once

#include "ReadCommand.h"
#include "ReadContext.h"
#include "ReadingMerge.h"

#include <vector>

void WriteMergedFiles(ReadContext& c, const std::vector<MergedFile>& files, const std::string& primary,
                      ReadOutcome& outcome);
