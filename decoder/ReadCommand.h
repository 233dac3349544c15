// The Read command: decodes every tape file of a WAV recording into FIAD files,
// lists each one in the file list and reports every step in the status label
// and history. Runs to its end inside the caller, letting the window handle its
// events at fixed points so that Stop and Continue reach it.
#pragma once

#include "CommandWindow.h"
#include "DecoderState.h"
#include "SharedState.h"
#include "SoundFileInput.h"
#include "TapeTimeline.h"

#include <cstdint>
#include <string>
#include <vector>

// How the recording is heard.
struct ReadOptions {
    ChannelChoice channel = ChannelChoice::Strongest; // of a recording with more than one channel
    // The robust decoder in place of the exact one: it logs "Robust decoding",
    // the bit cell and speed of every tape file, and repairs records from both copies.
    bool robust = false;
    // Filled with every tape file and record pair found, for a picture of the tape.
    TapeTimeline* timeline = nullptr;
    // Told of every tape file and record as the Read goes, and of its end.
    TapeListener* listener = nullptr;
};

struct ReadOutcome {
    bool started = false;      // false when the WAV file was not found or is no sound file
    std::string refusal;       // the message shown when a file is missing or no sound file, or a take holds another tape
    int tapeFilesFound = 0;    // tape files whose header was read
    int tapeFilesWithError = 0; // of those, the ones not read without error
    bool fileListFull = false; // a file past the list's capacity stopped the run unread
    bool leaderFound = false;  // the robust decoder heard a leader tone
    std::int64_t samples = 0;  // of the stream read (the first recording's), at 44100 a second
};

// Button2Click: wavName is the text of EditWav, fiadName that of EditFileName.
// A file that no reader takes is refused with a message naming it and the
// reason, before anything is created. An 8-bit unsigned mono 44100 Hz WAV file
// of the plain 44-byte layout is read byte by byte; any other sound file is
// converted to that stream as it is read, and a log line says so.
// When the file list already holds DecodedFileList::Capacity files, the next
// tape file is not written: the run ends there with a message saying so.
// An input/output error closes the open files, enables the file controls
// again and is raised on to the caller, which shows it.
ReadOutcome RunReadCommand(CommandWindow& window, DecoderState& state, const SignalLevels& levels,
                           DecodedFileList& decoded, const std::string& wavName,
                           const std::string& fiadName, const ReadOptions& options = {});

// Several recordings of one tape read as takes by the robust decoder and
// merged record by record into one set of files; refused, with a message
// that names both, when a take holds another tape. One recording: as above.
ReadOutcome RunReadCommand(CommandWindow& window, DecoderState& state, const SignalLevels& levels,
                           DecodedFileList& decoded, const std::vector<std::string>& wavNames,
                           const std::string& fiadName, const ReadOptions& options = {});

// Draws the sample block on the monitor at the track bar's position.
void DrawMonitor(CommandWindow& window, const DecoderState& state, const SignalLevels& levels);
