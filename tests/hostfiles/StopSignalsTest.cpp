// The stop signal handlers in a child process each: a stop that arrives while
// a HoldStops lives waits for its end, and its line then tells what was noted
// as kept in the meantime; without a hold the stop ends the process at once.
#include "StopSignals.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>

namespace {

TEST(StopSignalsTest, AStopDuringAHoldWaitsForItsEndAndSaysWhatWasKept) {
    EXPECT_EXIT(
        {
            stopsignals::InstallStopHandlers("held");
            {
                const stopsignals::HoldStops outer;
                {
                    const stopsignals::HoldStops inner;
                    std::raise(SIGTERM);
                    stopsignals::NoteKept("out.wav");
                }
                std::fputs("still running\n", stderr);
            }
            std::fputs("not reached\n", stderr);
            std::exit(0);
        },
        ::testing::KilledBySignal(SIGTERM), "^still running\n\nheld: stopped by SIGTERM; kept 1 finished file: 'out.wav'\n$");
}

TEST(StopSignalsTest, AStopWithoutAHoldEndsTheProcessAtOnce) {
    EXPECT_EXIT(
        {
            stopsignals::InstallStopHandlers("free");
            std::raise(SIGINT);
            std::fputs("not reached\n", stderr);
            std::exit(0);
        },
        ::testing::KilledBySignal(SIGINT), "^\nfree: stopped by SIGINT; no file was written\n$");
}

} // namespace
