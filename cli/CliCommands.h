// The subcommands of lorvenix-cli. Each takes the arguments after its name and
// returns the process exit status: 0 success, 1 a tape file with an error or
// none found (read), 2 bad usage or an input/output error (text on stderr).
#pragma once

#include <string>
#include <vector>

int RunReadCli(const std::vector<std::string>& args);
int RunWriteCli(const std::vector<std::string>& args);
int RunDoadCli(const std::vector<std::string>& args);
