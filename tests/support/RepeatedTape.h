// A long recording for the command-line tests: the WAV file that lorvenix-cli
// write makes of one TI file, its sound repeated copies times behind one
// header, so that a reading finds copies tape files one after the other.
#pragma once

#include "ShellRun.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>

inline void WriteRepeatedTape(const TempFolder& temp, const std::string& fiad, const std::string& wav, int copies) {
    const std::string one = temp / "repeated-one.wav";
    ASSERT_EQ(RunCli(temp, "write '" + fiad + "' '" + one + "'").status, 0);
    const Bytes sound = ReadAll(one);
    Bytes tape(sound.begin(), sound.begin() + 44);
    for (int i = 0; i < copies; ++i) tape.insert(tape.end(), sound.begin() + 44, sound.end());
    const std::uint32_t data = std::uint32_t(tape.size() - 44);
    for (int b = 0; b < 4; ++b) {
        tape[4 + b] = std::uint8_t((data + 36) >> (8 * b));
        tape[40 + b] = std::uint8_t(data >> (8 * b));
    }
    WriteAll(wav, tape);
    std::filesystem::remove(one);
}
