// The Write command: turns one or several FIAD files (or TIFILES files, told
// by their magic, or files on a disk image given as IMAGE:NAME) into a WAV file
// holding their cassette signal, each a tape file of its own (leader, sync,
// record count, every record twice, trailer) in the order given, a gap of
// silence between two. Also lists the files of a disk image a tape can hold.
#pragma once

#include "CommandWindow.h"
#include "EncoderState.h"
#include "TapeFormat.h"

#include <string>
#include <vector>

// The silence between two tape files by default: about what a deck paused
// between two recordings and started again leaves. The range of --gap.
constexpr double DefaultGapSeconds = 2;
constexpr double MinGapSeconds = 0, MaxGapSeconds = 60;

// ButwriteClick: fiadName is the text of EditFileName, wavName that of EditWav.
// Asks before replacing through window.askYesNo. Returns true when the WAV file
// was written ("Writing Done!"), false when it ended earlier without an error
// (no FIAD file, the answer No). An input/output error (IoError) or a FIAD file
// that cannot be put on tape (WriteRefused, raised before the WAV file is
// created) closes both files, enables the file controls again and is raised on
// to the caller, which shows it; so is a damaged TIFILES file (tifiles::BadFile)
// or disk image (disk::BadImage).
// The WAV file replaces a file of its name only once it is complete, so after
// an error that file is as it was. format shapes the WAV file (the window
// writes the standard one).
// Several files: every one is checked before the WAV file is created, and Stop
// ends the tape after the record in progress, writing no further file.
bool RunWriteCommand(CommandWindow& window, EncoderState& state, const std::vector<std::string>& fiadNames,
                     const std::string& wavName, const TapeFormat& format = {},
                     double gapSeconds = DefaultGapSeconds);
inline bool RunWriteCommand(CommandWindow& window, EncoderState& state, const std::string& fiadName,
                            const std::string& wavName, const TapeFormat& format = {}) {
    return RunWriteCommand(window, state, std::vector<std::string>{fiadName}, wavName, format);
}

// The files of the disk image that a tape can hold, each as IMAGE:NAME (the
// name as VisibleName shows it); every other one goes into leftOut with the
// reason (its type, its length, or the damage of its chain). A damaged or
// unreadable image raises disk::BadImage or IoError.
std::vector<std::string> TapeFilesOfImage(const std::string& image, std::vector<std::string>& leftOut);
