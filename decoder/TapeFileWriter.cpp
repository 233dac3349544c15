// Writing one tape file: reads both copies of every record, chooses by the
// recovery rules the copy that goes into the FIAD file, finishes the file from
// the announced record count and lists it in the file list.
#include "ReadDriver.h"

#include "RecordReader.h"
#include "StatusLog.h"

#include <algorithm>
#include <string>

namespace {

constexpr int ChecksumAt = DecoderState::RecordBytes;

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
        ShowStatus(c, "Checksum1 Error at RECORD " + index + " (Calculated: " + Hex2(LowByte(s.RecordSum)) +
                          ", must be " + Hex2(s.RecordBuffer[ChecksumAt]) + ")");
        s.ErrorSuffix = ", recovered";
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
        ShowStatus(c, "Checksum2 Error at RECORD " + index + " (" + Hex2(LowByte(s.RecordSum)) + ", must be " +
                          Hex2(s.RecordBuffer[ChecksumAt]) + ")");
        s.ErrorSuffix = ", recovered";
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
    ReadFirstCopy(c, index);
    ReadSecondCopy(c, index);
    const bool sameBytes =
        std::equal(s.FirstCopy.begin(), s.FirstCopy.begin() + DecoderState::RecordBytes, s.RecordBuffer.begin());
    if (s.FirstOk && s.SecondOk && !sameBytes)
        ShowStatus(c, "Checksums are ok, but content not at Record " + index);
    if (s.FirstOk) {
        s.FiadFile.AppendRecord(s.FirstCopy.data());
    } else if (s.SecondOk) {
        s.FiadFile.AppendRecord(s.RecordBuffer.data());
    } else if (s.FirstSum == s.SecondSum) {
        s.FiadFile.AppendRecord(s.FirstCopy.data());
        ShowStatus(c, "Checksum1 and Checksum2 are equal, trying to use the data.");
    } else {
        ShowStatus(c, "Checksum error at RECORD " + index);
        c.flags.FileOk = false;
    }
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

} // namespace

void WriteTapeFile(ReadContext& c) {
    DecoderState& s = c.state;
    CommandWindow& w = c.window;
    s.FiadName = s.FiadBaseName + std::to_string(c.decoded.DecodedCount + 1);
    s.FiadFile.Create(c.decoded.FiadPath, s.FiadName);
    s.SkipNextCopy = false;
    s.RecordIndex = 0;
    do {
        ReadRecordPair(c);
        ++s.RecordIndex;
    } while (s.RecordIndex != s.RecordCount && c.flags.FileOk);
    s.FiadFile.Finish(s.RecordCount);
    const int used = s.RecordCount * DecoderState::RecordBytes;
    s.DataSize = static_cast<std::uint16_t>((used + fiad::SectorSize - 1) / fiad::SectorSize * fiad::SectorSize);
    if (c.flags.FileOk) {
        w.setStatusCaption("Ok" + s.ErrorSuffix);
        w.addHistoryLine("- All Records Written.");
    } else {
        w.addHistoryLine("- Error in file.");
    }
    w.addHistoryLine("");
    if (c.flags.FileOk || s.RecordIndex > 1) ListFile(c);
    w.processPendingEvents();
}
