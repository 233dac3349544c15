// A stop signal (SIGTERM, SIGINT, SIGHUP) at any moment of a read or a write:
// no temporary file stays behind, every output that does stay is complete,
// and the line on stderr says what was kept. Each run is stopped after
// another delay, so the signals fall before, during and after the outputs.
// SIGKILL and signals the program has no handler for (SIGUSR1, SIGALRM) leave
// no temporary file either: the outputs have no name until they are finished.
#include "RepeatedTape.h"
#include "ShellRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <regex>
#include <thread>

namespace {

namespace fs = std::filesystem;

constexpr std::size_t BigFiadSize = 128 + 64 * 256;

// A program file of 255 records, the most a tape file holds.
Bytes BigFiad() {
    Bytes file(BigFiadSize, 0);
    file[0] = 'B';
    file[12] = 1;
    file[15] = 64;
    file[16] = 192;
    for (std::size_t i = 128; i < file.size(); ++i) file[i] = std::uint8_t(i * 7 + i / 64);
    return file;
}

// A recording of copies tape files of 255 records, one after the other.
void WriteLongTape(const TempFolder& temp, const std::string& wav, int copies) {
    WriteAll(temp / "BIG", BigFiad());
    WriteRepeatedTape(temp, temp / "BIG", wav, copies);
}

struct Stopped {
    int status;      // the exit status, or 128 + the signal that ended it
    std::string err; // what it wrote to stderr
};

// Runs lorvenix-cli with args in folder, sends signal after delay and waits for its end.
Stopped RunAndStop(const TempFolder& temp, const std::string& args, const char* signal, int delayMs) {
    const std::string err = temp / "stopped.err";
    // The file is there before the program starts: a signal that comes while the
    // shell's child is still setting up its redirections ends it before it has
    // made the file (it had then begun nothing and said nothing).
    const std::string script = "(: >'" + err + "'; '" + CliPath() + "' " + args + " >/dev/null 2>>'" + err +
                               "' & pid=$!; sleep " + std::to_string(delayMs / 1000.0) + "; kill -" + signal +
                               " $pid 2>/dev/null; wait $pid; echo $?)";
    const ShellRun r = Shell(temp, script);
    const Bytes e = ReadAll(err);
    fs::remove(err);
    return {std::stoi(r.out), std::string(e.begin(), e.end())};
}

std::vector<std::string> TemporaryFiles(const std::string& folder) {
    std::vector<std::string> found;
    for (const std::string& name : TempFolder::Names(folder))
        if (name.find(".tmp") != std::string::npos) found.push_back(name);
    return found;
}

TEST(StopSignalTest, ReadStoppedAtAnyMomentLeavesOnlyCompleteFiles) {
    TempFolder temp;
    WriteLongTape(temp, temp / "long.wav", 4);
    fs::create_directory(temp / "out");
    int caught = 0;
    const char* signals[] = {"TERM", "INT", "HUP"};
    for (int delay : {0, 20, 40, 60, 90, 130, 180, 250}) {
        SCOPED_TRACE(delay);
        const char* signal = signals[delay / 20 % 3];
        const Stopped s = RunAndStop(temp, "read --force '" + (temp / "long.wav") + "' --fiad '" + (temp / "out/T") + "'",
                                     signal, delay);
        EXPECT_EQ(TemporaryFiles(temp / "out"), std::vector<std::string>{});
        const std::vector<std::string> kept = TempFolder::Names(temp / "out");
        if (s.status == 0) {
            EXPECT_EQ(kept.size(), 4u);
        } else {
            ++caught;
            EXPECT_EQ(s.status, 128 + (signal == std::string("TERM") ? 15 : signal == std::string("INT") ? 2 : 1));
            const std::string count = std::to_string(kept.size());
            if (s.err.empty()) {
                // Stopped before it had set up its handlers: it had not begun either.
                EXPECT_TRUE(kept.empty());
                continue;
            }
            EXPECT_NE(s.err.find("lorvenix-cli: stopped by SIG" + std::string(signal)), std::string::npos) << s.err;
            if (kept.empty()) {
                EXPECT_NE(s.err.find("no file was written"), std::string::npos) << s.err;
            } else {
                EXPECT_NE(s.err.find("kept " + count + " finished file"), std::string::npos) << s.err;
                EXPECT_NE(s.err.find("'" + (temp / "out/T") + count + "'"), std::string::npos) << s.err;
            }
        }
        for (const std::string& name : kept) EXPECT_EQ(fs::file_size(temp / ("out/" + name)), BigFiadSize) << name;
        for (const std::string& name : kept) fs::remove(temp / ("out/" + name));
    }
    EXPECT_GT(caught, 0) << "no signal came while the read ran";
}

TEST(StopSignalTest, WriteStoppedAtAnyMomentLeavesTheOldFileOrTheNewOne) {
    TempFolder temp;
    WriteAll(temp / "BIG", BigFiad());
    ASSERT_EQ(RunCli(temp, "write '" + (temp / "BIG") + "' '" + (temp / "whole.wav") + "'").status, 0);
    const Bytes whole = ReadAll(temp / "whole.wav");
    fs::create_directory(temp / "out");
    for (int delay : {0, 5, 10, 20, 40}) {
        SCOPED_TRACE(delay);
        WriteAll(temp / "out/tape.wav", {1, 2, 3});
        const Stopped s = RunAndStop(temp, "write '" + (temp / "BIG") + "' '" + (temp / "out/tape.wav") + "'", "TERM", delay);
        EXPECT_EQ(TemporaryFiles(temp / "out"), std::vector<std::string>{});
        const Bytes now = ReadAll(temp / "out/tape.wav");
        if (s.status == 0) {
            EXPECT_EQ(now, whole);
        } else if (s.err.find("kept 1 finished file: '" + (temp / "out/tape.wav") + "'") != std::string::npos) {
            // Stopped just after the tape was put in place.
            EXPECT_EQ(s.status, 128 + 15);
            EXPECT_EQ(now, whole);
        } else {
            EXPECT_EQ(s.status, 128 + 15);
            EXPECT_EQ(now, (Bytes{1, 2, 3})) << s.err;
        }
    }
}

// Every name in folder that is not one of kept: what an output on its way left behind.
std::vector<std::string> LeftOver(const std::string& folder, const std::vector<std::string>& kept) {
    std::vector<std::string> left;
    for (const std::string& name : TempFolder::Names(folder))
        if (std::find(kept.begin(), kept.end(), name) == kept.end()) left.push_back(name);
    return left;
}

TEST(StopSignalTest, KilledOrUnhandledSignalsLeaveNoTemporaryFile) {
    TempFolder temp;
    WriteLongTape(temp, temp / "long.wav", 3);
    WriteAll(temp / "BIG", BigFiad());
    fs::create_directory(temp / "out");
    const struct {
        const char* name;
        int number;
    } signals[] = {{"KILL", 9}, {"USR1", 10}, {"ALRM", 14}};
    int cut = 0;
    for (const auto& signal : signals) {
        for (int delay : {10, 40, 80, 150}) {
            SCOPED_TRACE(std::string(signal.name) + " after " + std::to_string(delay) + " ms");
            const Stopped r = RunAndStop(temp, "read --force '" + (temp / "long.wav") + "' --fiad '" + (temp / "out/T") + "'",
                                         signal.name, delay);
            EXPECT_TRUE(r.status == 0 || r.status == 128 + signal.number) << r.status;
            EXPECT_EQ(LeftOver(temp / "out", {"T1", "T2", "T3"}), std::vector<std::string>{});
            for (const std::string& name : TempFolder::Names(temp / "out"))
                EXPECT_EQ(fs::file_size(temp / ("out/" + name)), BigFiadSize) << name;
            const Stopped w = RunAndStop(temp, "write '" + (temp / "BIG") + "' '" + (temp / "out/tape.wav") + "'",
                                         signal.name, delay / 4);
            EXPECT_TRUE(w.status == 0 || w.status == 128 + signal.number) << w.status;
            EXPECT_EQ(LeftOver(temp / "out", {"T1", "T2", "T3", "tape.wav"}), std::vector<std::string>{});
            cut += (r.status != 0) + (w.status != 0);
            for (const std::string& name : TempFolder::Names(temp / "out")) fs::remove(temp / ("out/" + name));
        }
    }
    EXPECT_GT(cut, 0) << "no signal came while a read or a write ran";
}

} // namespace
