// The program-lifetime state that the window shares with the commands:
// the flags that Stop, Continue and the debug toggle set, the signal levels
// derived from the noise level, and the results of the last Read. Each is a
// plain object, so a test can start from fresh ones.
#pragma once

#include <array>
#include <cstdint>
#include <string>

struct SharedFlags {
    bool UserBreak = false;       // Stop was pressed
    bool EndOfTape = false;       // the recording is used up, or Stop was pressed
    bool FileOk = false;          // the tape file being read is still good
    bool ContinuePressed = false; // ends a single-step wait
    bool DebugMode = false;       // wide window, extra log lines, single-stepping
};

struct SignalLevels {
    std::uint8_t NoiseLevel = 0;
    std::uint8_t CenterLevel = 128; // the zero line of 8-bit samples
    std::uint8_t UpperLevel = 128;  // CenterLevel + NoiseLevel: ends the noise skip
    std::uint8_t LowerLevel = 128;  // CenterLevel - NoiseLevel: drawn on the monitor
};

// What the last Read produced, for the file list and the disk image export.
struct DecodedFileList {
    static constexpr int Capacity = 1500;
    std::uint16_t DecodedCount = 0;
    // Entries 1 to Capacity: the host name of the FIAD file in each row; entry 0 is unused.
    std::array<std::string, Capacity + 1> DecodedFiles;
    std::string FiadPath; // folder of the FIAD files, with its trailing separator, or empty
};
