#include "WriteCommand.h"

// Placeholder until the encoder lands.
bool RunWriteCommand(CommandWindow&, EncoderState&, const std::string&, const std::string&) {
    return false;
}
