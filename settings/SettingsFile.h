// The settings file "lorvenix.ini": four lines ended by CR LF, meant by their
// position: the WAV file name, the FIAD file name, the noise level and a spare
// number. Reading takes the file's bytes and hands each value over in file
// order; a bad number line is handed over as its default and reported, so the
// other lines are still read.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

inline constexpr const char* SettingsFileName = "lorvenix.ini";
inline constexpr std::uint8_t DefaultNoiseLevel = 20;
inline constexpr std::uint8_t DefaultSpareSetting = 29;

struct StoredSettings {
    std::string wavName;
    std::string fiadName;
    std::uint8_t noiseLevel = DefaultNoiseLevel;
    std::uint8_t spareSetting = DefaultSpareSetting;
};

// Receives the values in file order.
class SettingsReceiver {
public:
    virtual ~SettingsReceiver() = default;
    virtual void wavName(const std::string& name) = 0;
    virtual void fiadName(const std::string& name) = 0;
    // shown: the line as the level box shows it, zero-padded to three characters.
    // May raise RangeError for a level the thresholds cannot take, before it keeps anything.
    virtual void noiseLevel(std::uint8_t level, const std::string& shown) = 0;
    virtual void spareSetting(std::uint8_t value) = 0;
};

// A number line that is no decimal integer within 0..255, or whose level the
// receiver refused.
struct BadSettingsLine {
    int line;                 // 3 or 4
    std::string text;         // the line as it stands in the file
    std::string error;        // the conversion or range error's text
    std::uint8_t usedInstead; // the default handed over in its place
};

// Lines end at LF, with a CR before it dropped; a missing line reads as empty.
// Returns the bad lines, each already handed over as its default.
std::vector<BadSettingsLine> ReadSettings(std::string_view bytes, SettingsReceiver& to);
std::string FormatSettings(const StoredSettings& settings);
// What the user is told about a bad line of the settings file at path.
std::string BadSettingsLineMessage(const std::string& path, const BadSettingsLine& bad);

// The thin file adapters; every failure raises IoError. Only a regular file
// (or, for writing, none yet) is read or written: a folder, a FIFO, a device
// or a socket in its place is refused before it is opened, and nothing waits
// on it. Writing replaces the file only once the new bytes are all on the disk.
std::string ReadSettingsBytes(const std::string& path);
void WriteSettingsBytes(const std::string& path, const std::string& bytes);
