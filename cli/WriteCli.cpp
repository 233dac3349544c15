// lorvenix-cli write FIAD WAV: the Write command without the window. Every
// question is answered Yes; status lines go to stdout as they come, the closing
// message too; a refusal or an error goes to stderr with exit status 2.
#include "CliCommands.h"

#include "EncoderState.h"
#include "MemoryWindow.h"
#include "WriteCommand.h"

#include <exception>
#include <iostream>

int RunWriteCli(const std::vector<std::string>& args) {
    if (args.size() != 2) {
        std::cerr << "usage: lorvenix-cli write FIAD WAV\n";
        return 2;
    }
    MemoryWindow window;
    window.onHistoryLine = [](const std::string& line) { std::cout << line << std::endl; };
    EncoderState state;
    try {
        const bool written = RunWriteCommand(window, state, args[0], args[1]);
        std::ostream& out = written ? std::cout : std::cerr;
        for (const std::string& message : window.messages()) out << message << '\n';
        return written ? 0 : 2;
    } catch (const std::exception& error) {
        std::cerr << "lorvenix-cli: " << error.what() << '\n';
        return 2;
    }
}
