/*
 * Turns the events of a tape reading, a disk catalogue and a program listing into JSON values. In
 * JsonReading a tape file grows in file_: fileFound starts it, recordRead appends to its records,
 * and fileDone completes it and moves it to files_. ended then fills in the end and the reason,
 * and document() joins the parts. CatalogJson and ListingJson keep no state. Objects are
 * ordered_json, so keys appear in the order they were first set.
 */
#include "JsonReport.h"

#include "DiskCatalog.h"
#include "DiskFileSizes.h"
#include "FilePaths.h"
#include "Lister.h"
#include "TapeRate.h"

using json = nlohmann::ordered_json;

namespace {

const char* StateWord(RecordState state) {
    switch (state) {
    case RecordState::Good:
        return "good";
    case RecordState::Recovered:
        return "recovered";
    case RecordState::Repaired:
        return "repaired";
    case RecordState::Unchecked:
        return "unchecked";
    case RecordState::Lost:
        return "lost";
    }
    // Reached only by a value outside the enumeration; the switch has no default.
    return "lost";
}

// A measure the decoder gives as 0 when it did not measure it.
json Measured(double value) {
    // JSON null keeps "not measured" apart from a real number, so a script never takes 0 for a
    // speed.
    return value == 0 ? json(nullptr) : json(value);
}

// The division is done in double, so parts of a second are kept.
double Seconds(std::int64_t samples) {
    return double(samples) / TapeRate;
}

// The order of the tests decides when several hold: a reading cancelled before its first file
// gives "cancelled", not "no tape file".
std::string EndReason(const TapeReadEnd& e) {
    if (e.cancelled) return "cancelled";
    if (e.fileListFull) return "file list full";
    if (e.filesFound == 0) return "no tape file";
    if (e.filesWithError > 0) return "files with errors";
    return "ok";
}

} // namespace

JsonReading::JsonReading(const std::vector<std::string>& recordings, const std::string& base,
                         bool exact)
    : folder_(ExtractFilePath(base)) {
    // The null "end" and the first "reason" hold their keys' places; later assignments change the
    // values without moving the keys.
    reading_ = {{"recordings", recordings}, {"decoder", exact ? "exact" : "robust"},
                {"read_again", false},      {"reason", reason_},
                {"end", nullptr},           {"files", json::array()}};
}

void JsonReading::fileFound(const TapeFileFound& e) {
    // Assigns the whole object, so a file still open without its fileDone is dropped.
    file_ = {{"number", e.number},
             {"name", e.name},
             {"header_records", e.records},
             {"header_counts", e.counts},
             {"counts_agree", e.countsAgree},
             {"cell", Measured(e.cell)},
             {"speed", Measured(e.speed)},
             {"start_sample", e.start},
             {"start_seconds", Seconds(e.start)},
             {"records", json::array()}};
}

void JsonReading::recordRead(const TapeRecordRead& e) {
    // Without a fileFound before it there is no file to add the record to, and it is ignored.
    if (file_.is_null()) return;
    json record = {{"index", e.index},
                   {"state", StateWord(e.state)},
                   {"start_sample", e.start},
                   {"start_seconds", Seconds(e.start)},
                   {"speed", Measured(e.speed)}};
    if (!e.source.empty()) record["from"] = e.source;
    file_["records"].push_back(std::move(record));
}

void JsonReading::fileDone(const TapeFileDone& e) {
    // A file stopped before its header was told (the file list is full) has only this.
    if (file_.is_null())
        file_ = {{"number", e.number}, {"name", e.name}, {"records", json::array()}};
    // The records are lifted out and put back last, so that the fields added here stand before the
    // long array.
    json records = std::move(file_["records"]);
    file_.erase("records");
    // An empty name means no file was written; the name told by fileFound then stays, and "path"
    // becomes null.
    const bool written = !e.name.empty();
    if (written) file_["name"] = e.name;
    file_["path"] = written ? json(folder_ + e.name) : json(nullptr);
    file_["written"] = written;
    file_["listed"] = e.listed;
    file_["complete"] = e.complete;
    file_["status"] = e.status;
    file_["record_count"] = e.records;
    file_["data_bytes"] = e.dataSize;
    file_["end_sample"] = e.end;
    file_["end_seconds"] = Seconds(e.end);
    file_["records"] = std::move(records);
    files_.push_back(std::move(file_));
    // Null marks the gap between files, which recordRead and the next fileDone test for.
    file_ = nullptr;
}

void JsonReading::ended(const TapeReadEnd& e) {
    reading_["end"] = {{"samples", e.samples},        {"seconds", Seconds(e.samples)},
                       {"files_found", e.filesFound}, {"files_with_error", e.filesWithError},
                       {"cancelled", e.cancelled},    {"file_list_full", e.fileListFull}};
    reason_ = EndReason(e);
}

// The recordings stay; files, reason and end return to their starting values, so an error during
// the second reading leaves "not read" and not the first reading's result.
void JsonReading::readAgain() {
    files_ = json::array();
    file_ = nullptr;
    reason_ = "not read";
    reading_["end"] = nullptr;
    reading_["decoder"] = "robust";
    reading_["read_again"] = true;
}

// Works on a copy, so it may be called before ended, and more than once.
json JsonReading::document() const {
    json out = reading_;
    out["reason"] = reason_;
    out["files"] = files_;
    return out;
}

json CatalogJson(const disk::Catalog& c) {
    json files = json::array();
    for (const disk::File& f : c.files) {
        // The record count may be absent, and is then written as null; the flag masks become true
        // or false through bool.
        const DiskFileSizes sizes = SizesOf(f);
        files.push_back({{"name", f.name},
                         {"type", tifiles::TypeName(f.header)},
                         {"program", bool(f.header.flags & tifiles::ProgramFlag)},
                         {"internal", bool(f.header.flags & tifiles::InternalFlag)},
                         {"variable", bool(f.header.flags & tifiles::VariableFlag)},
                         {"record_length", f.header.recordLength},
                         {"sectors", f.header.sectors},
                         {"bytes", sizes.bytes},
                         {"records", sizes.records ? json(*sizes.records) : json(nullptr)}});
    }
    return {{"volume", c.volumeName},
            {"total_sectors", c.totalSectors},
            {"sides", c.sides},
            {"tracks_per_side", c.tracksPerSide},
            {"sectors_per_track", c.sectorsPerTrack},
            {"density", c.density},
            {"free_sectors", c.freeSectors},
            {"free_bytes", c.freeSectors * disk::SectorSize},
            {"files", std::move(files)}};
}

json ListingJson(const basic::Listing& listing) {
    // Any dialect but ExtendedBasic is told as "basic".
    return {{"dialect", listing.dialect == basic::Dialect::ExtendedBasic ? "xb" : "basic"},
            {"protected", listing.protectedProgram},
            {"line_count", listing.lines.size()},
            {"lines", listing.lines}};
}
