// The log lines of merged records and the writing of each merged file.
#include "MergedFileWriter.h"

#include "ReadDriver.h"
#include "StatusLog.h"
#include "TapeTimeline.h"

#include <string>

namespace {

constexpr int ChecksumAt = DecoderState::RecordBytes;

std::string Bits(int count) { return std::to_string(count) + (count == 1 ? " bit" : " bits"); }

std::string Sources(const std::vector<std::string>& sources) {
    return sources[0] == sources[1] ? sources[0] : sources[0] + " and " + sources[1];
}

void Line(CommandWindow& w, const std::string& text) { w.addHistoryLine("- " + text); }

// The lines of one record that was not read whole from both own copies.
void LogRecord(CommandWindow& w, const MergedRecord& r, const std::string& index, const std::string& primary) {
    if (r.state == RecordState::Recovered && r.source.empty()) {
        const CopyRead& one = r.first[0];
        const CopyRead& two = r.first[1];
        if (one.read && !one.ok)
            Line(w, ChecksumErrorText(1, index, DataSum(one.bytes), one.bytes[ChecksumAt]));
        if (two.read && !two.ok)
            Line(w, ChecksumErrorText(2, index, DataSum(two.bytes), two.bytes[ChecksumAt]));
    } else if (r.state == RecordState::Recovered) {
        Line(w, "Record " + index + " taken from " + r.source);
    } else if (r.state == RecordState::Repaired) {
        const auto& from = r.repairedFrom;
        // A guess: the record rebuilt from two bad copies, or chosen between two good ones.
        const std::string copies =
            from[0] == primary && from[1] == primary ? "both copies" : "the copies of " + Sources(from);
        Line(w, "Record " + index + " guessed from " + copies + " (" + Bits(r.changedBits) + " guessed)");
    } else if (r.state == RecordState::Lost) {
        Line(w, "Checksum error at RECORD " + index);
    }
}

} // namespace

void WriteMergedFiles(ReadContext& c, const std::vector<MergedFile>& files, const std::string& primary,
                      ReadOutcome& outcome) {
    DecoderState& s = c.state;
    CommandWindow& w = c.window;
    for (const MergedFile& file : files) {
        const FileReading& h = file.header;
        const std::string name = s.FiadBaseName + std::to_string(c.decoded.DecodedCount + 1);
        w.addHistoryLine("Reading File " + std::to_string(c.decoded.DecodedCount + 1));
        if (h.cell > 0) w.addHistoryLine(CellLine(h.cell, h.speed));
        if (!file.foundBy.empty()) Line(w, "Read by " + file.foundBy);
        if (c.listener)
            c.listener->fileFound({c.decoded.DecodedCount + 1, name, h.start, h.records, h.counts, h.countsAgree,
                                   h.cell, h.speed});
        ++outcome.tapeFilesFound;
        if (!h.countsAgree) {
            w.setStatusCaption("NUMBER OF RECORDS MISSMATCH (" + Hex2(h.counts[0]) + "<>" + Hex2(h.counts[1]) + ")");
            Line(w, w.statusCaption());
            w.addHistoryLine("- Records:" + std::to_string(h.records));
            if (c.listener)
                c.listener->fileDone(UnwrittenFile(c.decoded.DecodedCount + 1, h.end, w.statusCaption()));
            ++outcome.tapeFilesWithError;
            continue;
        }
        w.addHistoryLine("- Records:" + std::to_string(h.records));
        if (c.decoded.DecodedCount == DecodedFileList::Capacity) {
            ShowStatus(c, FileListFullText());
            if (c.listener)
                c.listener->fileDone(UnwrittenFile(c.decoded.DecodedCount + 1, h.end, FileListFullText()));
            ++outcome.tapeFilesWithError;
            outcome.fileListFull = true;
            return;
        }
        s.FiadName = name;
        s.RecordCount = h.records;
        CreateFiadFile(c);
        std::string suffix;
        std::string firstLost;
        for (std::size_t i = 0; i < file.records.size(); ++i) {
            const MergedRecord& r = file.records[i];
            const std::string index = std::to_string(i);
            LogRecord(w, r, index, primary);
            s.FiadFile.AppendRecord(r.bytes.data());
            if (r.state == RecordState::Repaired) suffix = ", repaired";
            if (r.state == RecordState::Recovered && suffix.empty()) suffix = ", recovered";
            if (r.state == RecordState::Lost && firstLost.empty()) firstLost = index;
            if (c.listener) c.listener->recordRead({int(i), r.start, r.state, r.speed, r.source});
        }
        FinishFile(s);
        const bool ok = firstLost.empty();
        if (ok) {
            w.setStatusCaption("Ok" + suffix);
            w.addHistoryLine("- All Records Written.");
        } else {
            w.setStatusCaption("Checksum error at RECORD " + firstLost);
            w.addHistoryLine("- Error in file.");
            ++outcome.tapeFilesWithError;
        }
        w.addHistoryLine("");
        ListFile(c);
        if (c.listener) c.listener->fileDone(WrittenFile(c, h.end, ok, true));
        w.processPendingEvents();
    }
}
