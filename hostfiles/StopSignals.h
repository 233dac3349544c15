// What a stop signal leaves behind. Every named temporary file on the way to
// an output (where the file system has no unnamed ones, or the instant before
// a file is replaced) is registered here while it exists, and every output
// put in place is counted. InstallStopHandlers makes SIGTERM, SIGINT and SIGHUP
// remove the registered temporary files, print one line on stderr that says
// what was kept, and end the program by the signal (HoldStops defers that
// over a step that must not be cut); SIGPIPE is ignored, so a
// write to a closed pipe fails as an error of its own ("Broken pipe").
// Everything the handler touches is fixed storage and async-signal-safe calls.
#pragma once

#include <string>

namespace stopsignals {

// A temporary file exists under path until Forget. Registering more files at
// once than the registry holds is not refused: the surplus is only not removed.
void Register(const std::string& path);
void Forget(const std::string& path);
// An output was put in place under target.
void NoteKept(const std::string& target);

// While one lives, a stop signal that arrives waits, and is acted on when the
// last one ends; so that a step of several calls (an output put in place,
// its temporary forgotten and the output noted as kept) is never cut in two
// and the line on stderr says what is on disk. For short steps only: a stop
// cannot end a call that blocks inside it.
class HoldStops {
  public:
    HoldStops();
    ~HoldStops();
    HoldStops(const HoldStops&) = delete;
    HoldStops& operator=(const HoldStops&) = delete;
};

// program: the name the line begins with. Once per process, before any output.
void InstallStopHandlers(const char* program);

} // namespace stopsignals
