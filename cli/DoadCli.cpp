#include "CliCommands.h"

#include <iostream>

int RunDoadCli(const std::vector<std::string>&) {
    std::cerr << "lorvenix-cli: this command is not built yet\n";
    return 2;
}
