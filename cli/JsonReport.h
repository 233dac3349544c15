// The parts of the --json document (JsonRun.h), built from the values the
// core hands out.
//
// JsonReading listens to one reading's events (TapeEvents.h) and gives:
//     "recordings"        the sound files read (several: takes of one tape)
//     "decoder"           "robust" or "exact"
//     "read_again"        the tape was read once more from the recording
//                         (record --decode), and these are that reading's files
//     "reason"            "ok", "no tape file", "files with errors",
//                         "cancelled", "file list full" or "not read" (an
//                         error ended it before its end)
//     "end"               "samples", "seconds", "files_found",
//                         "files_with_error", "cancelled", "file_list_full"
//                         as the end tells them; null before it
//     "files"             each tape file found, in tape order:
//         "number", "name" (its FIAD file's name), "path" (where it was
//         written; null when it was not), "written", "listed" (it has a row
//         in the file list), "complete" (every record read and written),
//         "status" (its row's status text, or why it was not written),
//         "header_records" and "header_counts" (the record count its header
//         announces, and the two count bytes as read), "counts_agree",
//         "record_count" and "data_bytes" (its row's records and bytes),
//         "cell" (samples) and "speed" (percent of nominal) measured on its
//         leader, null when not measured, "start_sample", "start_seconds",
//         "end_sample", "end_seconds" (its place on the tape), and
//         "records": each record told, with "index" (0 for the first),
//         "state" ("good": both copies good; "recovered": one copy good;
//         "repaired": rebuilt from two bad copies; "unchecked": two bad
//         copies of equal sums, the first taken as it is; "lost"), "from"
//         (the reading it was taken from, when not the file's own; absent
//         otherwise), "start_sample", "start_seconds", "speed" (null when not
//         measured)
// CatalogJson gives a disk image's volume and files; ListingJson a program's
// dialect, lines and protection (README: "Results for scripts").
#pragma once

#include "TapeEvents.h"

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace disk {
struct Catalog;
}
namespace basic {
struct Listing;
}

class JsonReading : public TapeListener {
  public:
    JsonReading(const std::vector<std::string>& recordings, const std::string& base, bool exact);

    void fileFound(const TapeFileFound& e) override;
    void recordRead(const TapeRecordRead& e) override;
    void fileDone(const TapeFileDone& e) override;
    void ended(const TapeReadEnd& e) override;

    // Forgets the files told so far: the tape is read again, by the robust decoder.
    void readAgain();
    const std::string& reason() const { return reason_; }
    nlohmann::ordered_json document() const;

  private:
    nlohmann::ordered_json reading_;
    nlohmann::ordered_json files_ = nlohmann::ordered_json::array();
    nlohmann::ordered_json file_; // the tape file being read; null between files
    std::string folder_;          // of the FIAD files, with its separator, or empty
    std::string reason_ = "not read";
};

nlohmann::ordered_json CatalogJson(const disk::Catalog& catalog);
nlohmann::ordered_json ListingJson(const basic::Listing& listing);
