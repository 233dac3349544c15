// The checks every sub-command makes of its inputs before it reads them, so
// that a mistake is named with the file, the cause and what to do: a file
// that is not there, a sound file given where a TI file belongs (arguments
// swapped), a file too short to be a TI file. Each raises InputRefused, whose
// text main prints after the sub-command's name.
#pragma once

#include <stdexcept>
#include <string>

class InputRefused : public std::runtime_error {
public:
    explicit InputRefused(const std::string& text) : std::runtime_error(text) {}
};

// "WAV", "FLAC", "Ogg" or "AIFF" for a file that begins as a sound file of
// that kind; empty for any other file and a file that cannot be read.
std::string SoundFileKind(const std::string& path);

// path must exist (standard input "-" always does); what it should be ("a
// recording (WAV, FLAC, ...)") goes into the text.
void RefuseMissingInput(const std::string& path, const std::string& what);

// A TI file (FIAD or TIFILES) as input: refused when it is missing, a sound
// file or shorter than a TI file's header. forSoundFile says what to do with
// a sound file given here (the arguments swapped, a tape not read yet). "-"
// and a name with a colon that is no file (IMAGE:NAME, a file on a disk
// image) are left to the reader.
void RefuseNonTiFile(const std::string& path, const std::string& forSoundFile);
