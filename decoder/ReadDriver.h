// The stages of the Read command below RunReadCommand: the loop over the tape
// files of the recording, and the writing of one tape file as a FIAD file.
#pragma once

#include "ReadCommand.h"
#include "ReadContext.h"
#include "TapeEvents.h"

// The exact decoder's bit window, in samples, at the start of every reading.
constexpr std::int32_t BitWindowLength = 33;

// A run set up afresh: no file listed yet, the FIAD names from fiadName
// (its folder and its base name), the bit window, Stop and the tape's end cleared.
void PrepareRun(ReadContext& c, const std::string& fiadName);
// The end event of a run with this outcome.
TapeReadEnd ReadEnd(const ReadOutcome& outcome, bool cancelled);

// The tape-file loop, on a started sample stream: until the tape ends, Stop is
// pressed or the file list is full.
void ReadTapeFiles(ReadContext& c, ReadOutcome& outcome);
// Reads the records of the tape file whose header was just read into a new
// FIAD file, finishes it and lists it. FileOk tells whether it was read without error.
void WriteTapeFile(ReadContext& c);
// Creates the FIAD file FiadName in FiadPath; refuses (IoError) a name that is
// one of the recordings being read.
void CreateFiadFile(ReadContext& c);
// Finishes the FIAD file of RecordCount records and sets DataSize, its length in whole sectors.
void FinishFile(DecoderState& s);
// Lists the file just finished (FiadName, RecordCount, DataSize, the status caption) as the next row.
void ListFile(ReadContext& c);
// The event of the FIAD file just finished (FiadName, RecordCount, DataSize, the status caption).
TapeFileDone WrittenFile(const ReadContext& c, std::int64_t end, bool complete, bool listed);
