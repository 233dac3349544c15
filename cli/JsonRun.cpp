/*
 * Runs a sub-command and gathers what it reports into one JSON document. RunWithJson keeps a
 * JsonRunState on its stack and points current at it, so the Report hooks reach it through State()
 * without being handed it. When the run returns or throws a std::exception, finish joins the
 * top-level fields, the hooks' parts and the readings, and writes them to the real standard
 * output. The hooks collect without --json too, but then nothing is written. As current is one
 * plain pointer, runs must neither nest nor overlap in threads.
 */
#include "JsonRun.h"

#include "CliCommands.h"
#include "JsonReport.h"

#include <CLI/CLI.hpp>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>

namespace {

// What the run going on has reported so far.
struct JsonRunState {
    nlohmann::ordered_json document = nlohmann::ordered_json::object();
    // Held by pointer, so that a listener handed out by ReportReading stays valid when the vector
    // grows.
    std::vector<std::unique_ptr<JsonReading>> readings;
    std::vector<std::string> errors;
};

JsonRunState* current = nullptr;

// The run going on, for as long as it lives.
struct CurrentRun {
    explicit CurrentRun(JsonRunState& state) { current = &state; }
    // Sets null rather than an earlier run's state, so an inner run would cut the outer one off
    // from its hooks.
    ~CurrentRun() { current = nullptr; }
    CurrentRun(const CurrentRun&) = delete;
    CurrentRun& operator=(const CurrentRun&) = delete;
};

// The run going on; hooks called outside any run (none are) fill a scratch one.
JsonRunState& State() {
    // Lives until the program ends, and its content goes into no document.
    static JsonRunState scratch;
    return current ? *current : scratch;
}

// With status 1 and readings "ok", "no tape file", "cancelled", the result is "no tape file".
// Status 1 with no reading at fault falls through to "error", as does any other status but ExitOk.
std::string Reason(const JsonRunState& state, int status) {
    if (status == ExitOk) return "ok";
    if (status == ExitFailed)
        for (const auto& reading : state.readings)
            if (reading->reason() != "ok") return reading->reason();
    return "error";
}

// Standard output taken for the document: what goes to std::cout goes to
// standard error until the run ends.
class StandardOutputTaken {
  public:
    // rdbuf swaps the buffer and returns the old one; a null kept_ means nothing was taken and
    // nothing is to be restored.
    explicit StandardOutputTaken(bool taken)
        : kept_(taken ? std::cout.rdbuf(std::cerr.rdbuf()) : nullptr) {}
    ~StandardOutputTaken() {
        // std::cout must get its own buffer back before the program goes on, also when an
        // exception unwinds the run.
        if (kept_) std::cout.rdbuf(kept_);
    }
    StandardOutputTaken(const StandardOutputTaken&) = delete;
    StandardOutputTaken& operator=(const StandardOutputTaken&) = delete;

    void write(const nlohmann::ordered_json& document) {
        // std::cout still writes to standard error's buffer here; the document goes through a
        // second stream on the kept one.
        std::cout.flush();
        std::ostream out(kept_);
        // A name or a listing line that is no UTF-8 keeps its other characters.
        out << document.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace)
            << '\n'
            << std::flush;
    }

  private:
    std::streambuf* kept_;
};

} // namespace

const char* const JsonReadingsHelp =
    "readings: for each recording its reason, the end of the reading and its tape files "
    "(name, path, complete, status, the header's record count, cell, speed, place on the tape), "
    "each with its records (index, state: good, recovered, repaired, unchecked or lost, place on "
    "the tape, speed)";

CLI::Option* AddJsonOption(CLI::App& command, bool& wanted, const std::string& holds) {
    return command.add_flag(
        "--json", wanted,
        "Write the results as one JSON document to standard output, every other line to "
        "standard error: command, status, reason (ok, or why not), errors, " +
            holds + " (see the README, Results for scripts)");
}

int RunWithJson(bool wanted, const std::string& command, const std::vector<JsonRefusal>& refusals,
                const std::function<int()>& run) {
    // Comes before the state and the redirection, so a refused run leaves no document, only the
    // exit status and this line.
    for (const JsonRefusal& refusal : refusals) {
        if (wanted && refusal.applies) {
            std::cerr << "lorvenix-cli " << command << ": --json " << refusal.why << "\n";
            return ExitBadUsage;
        }
    }
    JsonRunState state;
    // Both guards are destroyed before state, which keeps current from pointing at a dead object.
    const CurrentRun running(state);
    StandardOutputTaken output(wanted);
    const auto finish = [&](int status) {
        if (!wanted) return;
        nlohmann::ordered_json document = {{"command", command},
                                           {"status", status},
                                           {"reason", Reason(state, status)},
                                           {"errors", state.errors}};
        // Adds the hooks' keys after the four above; a hook using one of those names would replace
        // its value.
        document.update(state.document);
        if (!state.readings.empty()) {
            document["readings"] = nlohmann::ordered_json::array();
            for (const auto& reading : state.readings)
                document["readings"].push_back(reading->document());
        }
        output.write(document);
    };
    try {
        const int status = run();
        finish(status);
        return status;
    } catch (const std::exception& error) {
        state.errors.push_back(error.what());
        // The document is written before the error goes on, while standard output is still held;
        // main then sees the same exception as without --json.
        finish(ExitBadUsage);
        throw;
    }
}

TapeListener& ReportReading(const std::vector<std::string>& recordings, const std::string& base,
                            bool exact) {
    auto& readings = State().readings;
    readings.push_back(std::make_unique<JsonReading>(recordings, base, exact));
    return *readings.back();
}

TapeListener& ReportReadingAgain(const std::vector<std::string>& recordings,
                                 const std::string& base) {
    // With no reading reported yet, one is started first, so back() always has an element.
    if (State().readings.empty()) ReportReading(recordings, base, false);
    // The same object is reused, so the document shows one reading with "read_again" set, not two.
    JsonReading& latest = *State().readings.back();
    latest.readAgain();
    return latest;
}

void ReportCatalog(const std::string& image, const disk::Catalog& catalog) {
    State().document["image"] = image;
    State().document["catalog"] = CatalogJson(catalog);
}

void ReportListing(const std::string& file, const basic::Listing& listing) {
    State().document["file"] = file;
    State().document["program"] = ListingJson(listing);
}

void ReportError(const std::string& text) {
    State().errors.push_back(text);
}
