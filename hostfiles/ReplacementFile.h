// The one way every output is written (FIAD files, tape WAV files, disk
// images, converted files, reports, recordings, the settings file):
//
//     ReplacementFile out(target);   // opens where the content goes first
//     out.file().write(...);         // write, seek and rewrite freely
//     out.commit();                  // put the content in place
//
// What target is decides how:
// - a regular file, or no file yet: an unnamed file in the target's folder
//   (O_TMPFILE), flushed to the disk and given the target's name by commit().
//   Until then the target is untouched, and a process killed in between (even
//   by SIGKILL) leaves nothing behind. A regular file that is replaced goes
//   in one rename, for which the new file takes a hidden name ("." + the
//   name + ".new" and a random suffix) an instant before. Where the file
//   system has no unnamed files, a hidden one beside the target ("." + its
//   name + ".tmp" and a random suffix) takes its place, removed on every
//   error and by a stop signal (StopSignals). A symbolic link (a chain of
//   them too, or one whose file does not exist yet) is followed: the file it
//   leads to is written and the link stays. A new target gets the
//   permissions a plain create gives it (0666 less the umask); a replaced
//   target keeps its own.
// - a device, a FIFO or a socket, and "-" (standard output, a pipe): the content
//   is gathered in an unnamed temporary file and written to it by commit(); the
//   target is never replaced by a regular file.
// - a folder: refused (IoError) by create().
// Existing::Keep never replaces a regular file: one there at create() is
// refused at once, and one that appears while the output is made (another
// process writing the same name) is kept, commit() raising OutputTaken; the
// name is taken atomically (link or rename without replacing), so there is
// no moment in which the other file could be lost.
// discard(), the destructor and any failure inside create() or commit() drop
// the content; nothing is left behind after an error, a refusal or a stop.
//
// Errors are IoError in BinaryFile's style and name the target ("standard
// output" for "-"), never the temporary file, with the system's reason, e.g.
//     I/O error: cannot write '/dev/full': No space left on device
#pragma once

#include "BinaryFile.h"
#include "IoError.h"

#include <cstddef>
#include <string>

// A regular file of the target's name exists, and Existing::Keep keeps it.
class OutputTaken : public IoError {
public:
    using IoError::IoError;
};

class ReplacementFile {
public:
    enum class Existing { Replace, Keep };

    ReplacementFile() = default;
    explicit ReplacementFile(const std::string& target, Existing existing = Existing::Replace) {
        create(target, existing);
    }
    ~ReplacementFile() { discard(); }
    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;

    // Opens a new, empty temporary file for target (discarding one still open).
    void create(const std::string& target, Existing existing = Existing::Replace);
    // The open temporary file, read and write; its errors name the target.
    BinaryFile& file() { return file_; }
    bool isOpen() const { return file_.isOpen(); }
    // Puts the content in place: names it target (replacing a regular file
    // there unless Existing::Keep), or writes it to a device, FIFO or standard
    // output. On failure the content is dropped and IoError raised.
    void commit();
    // Closes and drops the temporary file; the target stays as it was. Never raises.
    void discard() noexcept;

private:
    // The hidden named file, where there are no unnamed ones; its descriptor.
    int openNamed();
    void commitInPlace();
    // Puts the finished file in place over a regular file: 0, or errno.
    int placeReplacing();
    void commitDirect();

    BinaryFile file_;
    std::string target_;    // as shown in messages
    std::string replaced_;  // the path written: target_ with links followed
    std::string temporary_; // empty when no named temporary file exists
    int unnamed_ = -1;      // the descriptor of the unnamed file, while file_ is open
    bool direct_ = false;   // a device, FIFO, socket or standard output
    Existing existing_ = Existing::Replace;
};

// The name "-" stands for standard output.
constexpr const char* StandardStreamName = "-";
// Writes count bytes as the whole new content of target, through a ReplacementFile.
void ReplaceWholeFile(const std::string& target, const void* bytes, std::size_t count);
