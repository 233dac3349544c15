#include "ReadCommand.h"

// Placeholder until the decoder lands.
ReadOutcome RunReadCommand(CommandWindow&, DecoderState&, const SignalLevels&, DecodedFileList&,
                           const std::string&, const std::string&) {
    return {};
}

void DrawMonitor(CommandWindow&, const DecoderState&, const SignalLevels&) {}
