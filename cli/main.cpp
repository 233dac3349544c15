// lorvenix-cli: the Read, Write and disk image export commands without the window.
#include "CliCommands.h"

#include <iostream>
#include <string>
#include <vector>

namespace {

int Usage() {
    std::cerr << "usage: lorvenix-cli read WAV [--fiad NAME] [--noise N] [--debug]\n"
                 "       lorvenix-cli write FIAD WAV\n"
                 "       lorvenix-cli doad IMAGE FIAD...\n";
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) return Usage();
    const std::string command = argv[1];
    const std::vector<std::string> args(argv + 2, argv + argc);
    if (command == "read") return RunReadCli(args);
    if (command == "write") return RunWriteCli(args);
    if (command == "doad") return RunDoadCli(args);
    return Usage();
}
