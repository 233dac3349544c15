// --json for a sub-command: one JSON document on standard output with what
// the sub-command found, for scripts that rescue whole collections.
// RunWithJson runs the sub-command; when the document is asked for,
// everything the sub-command prints on standard output goes to standard
// error instead while it runs, and the document goes to standard output at
// its end, also when the sub-command raises an error (which then goes on to
// main, as without --json). The top level of the document:
//     "command"  the sub-command's name
//     "status"   its exit status: 0, 1 or 2
//     "reason"   why, as a stable word: "ok" for 0; for 1 the reason of the
//                first reading that is not "ok" (JsonReport.h); "error" for 2
//     "errors"   the error texts it said on standard error, where known
// and the parts its hooks report below while it runs. --json where it cannot
// be (beside a data output on standard output, which both would want, or an
// option it does not go with) is refused before anything runs.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace CLI {
class App;
class Option;
} // namespace CLI
namespace disk {
struct Catalog;
}
namespace basic {
struct Listing;
}
class TapeListener;

// The --json flag; its help names what the document holds besides the top level.
CLI::Option* AddJsonOption(CLI::App& command, bool& wanted, const std::string& holds);
// What holds says of the readings of read and record.
extern const char* const JsonReadingsHelp;

// A use of the sub-command that --json does not go with, and why, said after
// "--json" ("writes its document to standard output, where --report - would write too").
struct JsonRefusal {
    bool applies;
    std::string why;
};

// Refuses --json where a refusal applies; else runs the sub-command and gives its exit status.
int RunWithJson(bool wanted, const std::string& command, const std::vector<JsonRefusal>& refusals,
                const std::function<int()>& run);

// The hooks of the sub-commands, each adding to the document of the run going on:
// a reading of recordings into files named after base: the listener to tell its events.
TapeListener& ReportReading(const std::vector<std::string>& recordings, const std::string& base,
                            bool exact);
// The latest reading (of recordings into base) begins again: the tape is read
// once more, by the robust decoder, and its files replace the ones told so far.
TapeListener& ReportReadingAgain(const std::vector<std::string>& recordings,
                                 const std::string& base);
// A disk image's catalogue, a program's listing, an error text said on standard error.
void ReportCatalog(const std::string& image, const disk::Catalog& catalog);
void ReportListing(const std::string& file, const basic::Listing& listing);
void ReportError(const std::string& text);
