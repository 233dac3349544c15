// Writing one tape file: reads both copies of every record, chooses by the
// recovery rules the copy that goes into the FIAD file, finishes the file
// from the announced record count and lists it in the file list.
#include "ReadDriver.h"

#include "RecordReader.h"
#include "TapeEvents.h"
#include "StatusLog.h"
#include "IoError.h"

#include <algorithm>
#include <filesystem>
#include <string>

namespace {

constexpr int ChecksumAt = DecoderState::RecordBytes;
constexpr const char* RecoveredSuffix = ", recovered";

// A checksum error of one copy.
void NoteRecovered(DecoderState& s) { s.ErrorSuffix = RecoveredSuffix; }

std::uint8_t LowByte(std::uint16_t sum) { return static_cast<std::uint8_t>(sum & 0xFF); }

void ReadFirstCopy(ReadContext& c, const std::string& index) {
    DecoderState& s = c.state;
    if (s.SkipNextCopy) {
        // A skipped copy is bad and keeps the bytes and the sum of the one before.
        s.SkipNextCopy = false;
        s.FirstOk = false;
        return;
    }
    s.FirstOk = ReadRecord(c);
    s.FirstSum = s.RecordSum;
    if (!s.FirstOk) {
        ShowStatus(c, ChecksumErrorText(1, index, LowByte(s.RecordSum), s.RecordBuffer[ChecksumAt]));
        NoteRecovered(s);
    }
    s.FirstCopy = s.RecordBuffer;
}

void ReadSecondCopy(ReadContext& c, const std::string& index) {
    DecoderState& s = c.state;
    if (s.SkipNextCopy) {
        s.SkipNextCopy = false;
        s.SecondOk = false;
        return;
    }
    s.SecondOk = ReadRecord(c);
    // The second copy of the last record may end in a flipped lowest checksum bit.
    if (s.RecordIndex + 1 == s.RecordCount && !s.SecondOk) {
        s.RecordBuffer[ChecksumAt] ^= 1;
        if (s.RecordBuffer[ChecksumAt] == LowByte(s.RecordSum)) s.SecondOk = true;
    }
    s.SecondSum = s.RecordSum;
    if (!s.SecondOk) {
        ShowStatus(c, ChecksumErrorText(2, index, LowByte(s.RecordSum), s.RecordBuffer[ChecksumAt]));
        NoteRecovered(s);
    }
    if (s.FirstOk && s.SecondOk && s.FirstSum != s.SecondSum) {
        ShowStatus(c, "RECORD SHIFT in Record " + index);
        c.flags.FileOk = false;
    }
}

void ReadRecordPair(ReadContext& c) {
    DecoderState& s = c.state;
    const std::string index = std::to_string(s.RecordIndex);
    c.window.setStatusCaption("Reading Record " + index + " of " + std::to_string(s.RecordCount));
    c.window.processPendingEvents();
    const std::int64_t start = s.SampleCount;
    ReadFirstCopy(c, index);
    ReadSecondCopy(c, index);
    const bool sameBytes =
        std::equal(s.FirstCopy.begin(), s.FirstCopy.begin() + DecoderState::RecordBytes, s.RecordBuffer.begin());
    if (s.FirstOk && s.SecondOk && !sameBytes)
        ShowStatus(c, "Checksums are ok, but content not at Record " + index);
    RecordState state = RecordState::Lost;
    if (s.FirstOk) {
        s.FiadFile.AppendRecord(s.FirstCopy.data());
        state = s.SecondOk ? RecordState::Good : RecordState::Recovered;
    } else if (s.SecondOk) {
        s.FiadFile.AppendRecord(s.RecordBuffer.data());
        state = RecordState::Recovered;
    } else if (s.FirstSum == s.SecondSum) {
        s.FiadFile.AppendRecord(s.FirstCopy.data());
        ShowStatus(c, "Checksum1 and Checksum2 are equal, trying to use the data.");
        state = RecordState::Unchecked;
    } else {
        ShowStatus(c, "Checksum error at RECORD " + index);
        c.flags.FileOk = false;
    }
    if (c.listener)
        c.listener->recordRead({s.RecordIndex, start, state, 0, {}});
}

} // namespace

void FinishFile(DecoderState& s) {
    s.FiadFile.Finish(s.RecordCount);
    const int used = s.RecordCount * DecoderState::RecordBytes;
    s.DataSize = static_cast<std::uint16_t>((used + fiad::SectorSize - 1) / fiad::SectorSize * fiad::SectorSize);
}

void ListFile(ReadContext& c) {
    DecoderState& s = c.state;
    DecodedFileList& d = c.decoded;
    CommandWindow& w = c.window;
    ++d.DecodedCount;
    const int row = d.DecodedCount;
    w.setFileListRowCount(row + 1);
    w.setFileListCell(0, row, s.FiadName);
    w.setFileListCell(1, row, std::to_string(s.RecordCount));
    w.setFileListCell(2, row, std::to_string(s.DataSize));
    w.setFileListCell(3, row, w.statusCaption());
    d.DecodedFiles[row] = s.FiadName;
}

void CreateFiadFile(ReadContext& c) {
    // The recording under a name the files take (tape1 read with the base
    // name tape) stays: the Read ends before it would replace it.
    const std::string path = c.decoded.FiadPath + c.state.FiadName;
    for (const std::string& recording : c.recordings) {
        std::error_code ec;
        if (std::filesystem::equivalent(path, recording, ec))
            throw IoError("I/O error: cannot write '" + path + "': it is the recording '" + recording +
                          "' being read; an output never replaces an input");
    }
    c.state.FiadFile.Create(c.decoded.FiadPath, c.state.FiadName);
}

void WriteTapeFile(ReadContext& c) {
    DecoderState& s = c.state;
    CommandWindow& w = c.window;
    s.FiadName = s.FiadBaseName + std::to_string(c.decoded.DecodedCount + 1);
    CreateFiadFile(c);
    s.SkipNextCopy = false;
    s.RecordIndex = 0;
    do {
        ReadRecordPair(c);
        ++s.RecordIndex;
    } while (s.RecordIndex != s.RecordCount &&
             c.flags.FileOk);
    const std::int64_t end = s.SampleCount;
    FinishFile(s);
    if (c.flags.FileOk) {
        w.setStatusCaption("Ok" + s.ErrorSuffix);
        w.addHistoryLine("- All Records Written.");
    } else {
        w.addHistoryLine("- Error in file.");
    }
    w.addHistoryLine("");
    const bool listed = c.flags.FileOk || s.RecordIndex > 1;
    if (listed) ListFile(c);
    if (c.listener) c.listener->fileDone(WrittenFile(c, end, c.flags.FileOk, listed));
    w.processPendingEvents();
}

TapeFileDone WrittenFile(const ReadContext& c, std::int64_t end, bool complete, bool listed) {
    const DecoderState& s = c.state;
    TapeFileDone done;
    done.number = listed ? c.decoded.DecodedCount : c.decoded.DecodedCount + 1;
    done.name = s.FiadName;
    done.end = end;
    done.complete = complete;
    done.listed = listed;
    done.records = s.RecordCount;
    done.dataSize = s.DataSize;
    done.status = c.window.statusCaption();
    return done;
}
