// Fuzz target for the settings file: the input is the file's bytes. Reading
// must either hand over all four values or raise one of its two errors; the
// values read, written back and read again must come back unchanged.
#include "NoiseLevel.h"
#include "SettingsFile.h"
#include "ValueErrors.h"

#include <cstdlib>
#include <string_view>

namespace {

struct Collect : SettingsReceiver {
    StoredSettings values;
    int received = 0;
    void wavName(const std::string& name) override {
        values.wavName = name;
        ++received;
    }
    void fiadName(const std::string& name) override {
        values.fiadName = name;
        ++received;
    }
    void noiseLevel(std::uint8_t level, const std::string& shown) override {
        if (shown.size() < 3) std::abort();
        values.noiseLevel = level;
        ++received;
    }
    void spareSetting(std::uint8_t value) override {
        values.spareSetting = value;
        ++received;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Collect first;
    try {
        ReadSettings(std::string_view(reinterpret_cast<const char*>(data), size), first);
    } catch (const ConvertError&) {
        return 0;
    } catch (const RangeError&) {
        return 0;
    }
    if (first.received != 4) std::abort();
    SignalLevels levels;
    try {
        SetLevels(levels, first.values.noiseLevel);
    } catch (const RangeError&) {
        if (first.values.noiseLevel < 128) std::abort();
    }
    // Names holding a line break cannot come back as one line; every other file does.
    if (first.values.wavName.find_first_of("\r\n") != std::string::npos ||
        first.values.fiadName.find_first_of("\r\n") != std::string::npos)
        return 0;
    Collect second;
    ReadSettings(FormatSettings(first.values), second);
    const StoredSettings& a = first.values;
    const StoredSettings& b = second.values;
    if (a.wavName != b.wavName || a.fiadName != b.fiadName || a.noiseLevel != b.noiseLevel ||
        a.spareSetting != b.spareSetting)
        std::abort();
    return 0;
}
