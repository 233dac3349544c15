// The log lines of merged records and the writing of each merged file.
#include "MergedFileWriter.h"

#include "ReadDriver.h"
#include "StatusLog.h"
#include "TapeRate.h"
#include "TapeTimeline.h"

#include <cstdio>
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
    } else if (r.state == RecordState::Lost && !r.first[0].read && !r.first[1].read) {
        Line(w, "Record " + index + " lost: no copy found at its place");
    } else if (r.state == RecordState::Lost) {
        Line(w, "Checksum error at RECORD " + index);
    }
}

// "record 3", "records 1, 3", "7 records".
std::string Records(const std::vector<std::size_t>& numbers) {
    if (numbers.size() == 1) return "record " + std::to_string(numbers[0]);
    if (numbers.size() > 4) return std::to_string(numbers.size()) + " records";
    std::string text = "records ";
    for (std::size_t i = 0; i < numbers.size(); ++i) text += (i ? ", " : "") + std::to_string(numbers[i]);
    return text;
}

// The status of a file not read whole: a damaged header, the records lost, those guessed.
std::string DamageStatus(const std::string& damage, const std::vector<std::size_t>& lost,
                         const std::vector<std::size_t>& guessed) {
    const bool incomplete = !damage.empty() || !lost.empty();
    std::string text = incomplete ? "Incomplete: " : "Guessed: ";
    std::string sep;
    if (!damage.empty()) text += damage, sep = "; ";
    if (!lost.empty()) text += sep + Records(lost) + " lost", sep = "; ";
    if (!guessed.empty()) text += sep + Records(guessed) + (incomplete ? " guessed" : " rebuilt from damaged copies");
    return text;
}

std::string Seconds(std::int64_t samples) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f s", double(samples) / TapeRate);
    return text;
}

} // namespace

void WriteMergedFiles(ReadContext& c, const std::vector<MergedFile>& files, const std::string& primary,
                      ReadOutcome& outcome) {
    DecoderState& s = c.state;
    CommandWindow& w = c.window;
    for (const MergedFile& file : files) {
        const FileReading& h = file.header;
        // Every tape file found keeps its number, written or not.
        const int number = outcome.tapeFilesFound + 1;
        const std::string name = s.FiadBaseName + std::to_string(number);
        w.addHistoryLine("Reading File " + std::to_string(number));
        if (h.cell > 0) w.addHistoryLine(CellLine(h.cell, h.speed));
        if (!file.foundBy.empty()) Line(w, "Read by " + file.foundBy);
        if (c.listener)
            c.listener->fileFound({number, name, h.start, h.records, h.counts, h.countsAgree, h.cell, h.speed});
        ++outcome.tapeFilesFound;
        std::string damage;
        if (!h.headerFound) {
            damage = "header lost";
            Line(w, "Leader tone up to " + Seconds(h.start) + ", and no header after it: the file is lost");
        } else if (!h.countsAgree) {
            damage = "damaged header (" + Hex2(h.counts[0]) + "<>" + Hex2(h.counts[1]) + ")";
            Line(w, "NUMBER OF RECORDS MISSMATCH (" + Hex2(h.counts[0]) + "<>" + Hex2(h.counts[1]) + ")");
            const std::string count = std::to_string(file.records.size()) + " records";
            Line(w, "Damaged header at " + Seconds(h.start) + ": " +
                        (file.records.empty()   ? "the record count is not known; the file is not written"
                         : file.countFrom >= 0 ? count + " written, as its count byte " +
                                                     Hex2(h.counts[std::size_t(file.countFrom)]) + " gives"
                                               : count + " written, as many as were found"));
        }
        if (h.headerFound)
            w.addHistoryLine("- Records:" + std::to_string(h.countsAgree ? h.records : file.records.size()));
        if (file.records.empty() && !h.countsAgree) {
            w.setStatusCaption("Not written: " + damage);
            w.addHistoryLine("- Error in file.");
            w.addHistoryLine("");
            if (c.listener) c.listener->fileDone(UnwrittenFile(number, h.end, w.statusCaption()));
            ++outcome.tapeFilesWithError;
            continue;
        }
        if (c.decoded.DecodedCount == DecodedFileList::Capacity) {
            ShowStatus(c, FileListFullText());
            if (c.listener) c.listener->fileDone(UnwrittenFile(number, h.end, FileListFullText()));
            ++outcome.tapeFilesWithError;
            outcome.fileListFull = true;
            return;
        }
        s.FiadName = name;
        s.RecordCount = std::uint16_t(file.records.size());
        CreateFiadFile(c);
        std::string suffix;
        std::vector<std::size_t> lost, guessed;
        bool unplaced = false; // a record lost with no copy at its place
        for (std::size_t i = 0; i < file.records.size(); ++i) {
            const MergedRecord& r = file.records[i];
            const std::string index = std::to_string(i);
            LogRecord(w, r, index, primary);
            s.FiadFile.AppendRecord(r.bytes.data());
            if (r.state == RecordState::Repaired) guessed.push_back(i);
            if (r.state == RecordState::Recovered) suffix = ", recovered";
            if (r.state == RecordState::Lost) lost.push_back(i), unplaced |= !r.first[0].read || !r.first[1].read;
            if (c.listener) c.listener->recordRead({int(i), r.start, r.state, r.speed, r.source});
        }
        FinishFile(s);
        const bool ok = lost.empty() && guessed.empty() && damage.empty();
        if (ok) {
            w.setStatusCaption("Ok" + suffix);
            w.addHistoryLine("- All Records Written.");
        } else {
            // Records whose copies were all read with bad checksums, and nothing else: the status of old.
            const bool checksumsOnly = damage.empty() && guessed.empty() && !unplaced;
            w.setStatusCaption(checksumsOnly ? "Checksum error at RECORD " + std::to_string(lost.front())
                                             : DamageStatus(damage, lost, guessed));
            w.addHistoryLine("- Error in file.");
            ++outcome.tapeFilesWithError;
        }
        w.addHistoryLine("");
        ListFile(c);
        if (c.listener) {
            TapeFileDone done = WrittenFile(c, h.end, ok, true);
            done.number = number;
            c.listener->fileDone(done);
        }
        w.processPendingEvents();
    }
}
