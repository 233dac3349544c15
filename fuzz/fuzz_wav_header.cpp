// Fuzz target for the WAV header reader: the input is the leading bytes of a
// WAV file. Parsing must never read outside them, and a "data" tag it reports
// must stand where it says, within the range the player searches.
#include "WavFile.h"

#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto format = wav::ParsePlayFormat(data, size);
    if (!format) return 0;
    const std::uint32_t tag = format->dataOffset - 8;
    if (tag < wav::DataTagFirst || tag > wav::DataTagLast || format->dataOffset > size ||
        std::memcmp(data + tag, "data", 4) != 0)
        std::abort();
    return 0;
}
