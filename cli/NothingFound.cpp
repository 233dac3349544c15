/*
 * Words the line for a reading without a tape file, its samples given as seconds to one decimal;
 * leaderFound matters only when exact is false.
 */
#include "NothingFound.h"

#include "TapeRate.h"

#include <cstdio>

std::string NothingFound(const ReadOutcome& outcome, bool exact) {
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.1f s", double(outcome.samples) / TapeRate);
    if (exact) return std::string("no tape file found in ") + seconds + " of sound";
    return std::string("no tape file found: ") +
           (outcome.leaderFound ? "a leader tone, but no tape file behind it, in " : "no leader tone in ") + seconds +
           " of sound";
}
