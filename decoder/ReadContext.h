// What every stage of the Read command works on: the window it reports to,
// the shared flags, the decoder's own state, the signal levels and the list of
// decoded files, the listener told of every tape file and record, and the
// names of the recordings read. Built once by the Read command and handed down.
#pragma once

#include "CommandWindow.h"
#include "DecoderState.h"
#include "SharedState.h"

#include <string>
#include <vector>

class TapeListener;

struct ReadContext {
    CommandWindow& window;
    SharedFlags& flags;
    DecoderState& state;
    const SignalLevels& levels;
    DecodedFileList& decoded;
    TapeListener* listener = nullptr; // told when given
    std::vector<std::string> recordings{}; // the sound files read, which no output may replace
};
