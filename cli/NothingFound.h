// Why a recording gave no tape file, for the line on standard error:
// "no tape file found: no leader tone in 5.5 s of sound", or, from the
// exact decoder, which looks for no leader tone, "no tape file found in 5.5 s of sound".
#pragma once

#include "ReadCommand.h"

#include <string>

std::string NothingFound(const ReadOutcome& outcome, bool exact);
