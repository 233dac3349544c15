// The "Exit status:" paragraph at the end of each sub-command's help (and of
// the tool's own): what 0, 1 and 2 mean for that sub-command, "no tape file"
// among them. Takes the sub-command's name (empty: the tool); gives the text.
#pragma once

#include <string>

std::string ExitStatusHelp(const std::string& command);
