// Fuzz target for a tape read as it is recorded: the first input byte sets
// the size of the blocks the samples come in (1 to 256 times its value plus
// one) and, in its top bit, the robust decoder; the rest are the recorder's
// 8-bit samples, fed block by block to a live reading writing FIAD files in a
// temporary folder. Whatever the samples, the reading ends when they do,
// says so once, and finishes no more tape files than it found.
#include "FiadFixture.h"
#include "LiveReading.h"
#include "MemoryWindow.h"

#include <cstdlib>

namespace {

struct Count : TapeListener {
    int found = 0, done = 0, ends = 0;
    void fileFound(const TapeFileFound&) override { ++found; }
    void fileDone(const TapeFileDone&) override { ++done; }
    void ended(const TapeReadEnd&) override { ++ends; }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    static const TempFolder temp;
    const std::size_t block = std::size_t(data[0] & 0x7F) * 256 + 1;
    const bool exact = (data[0] & 0x80) == 0;
    SignalLevels levels{20, 128, 148, 108};
    MemoryWindow window;
    DecodedFileList decoded;
    Count count;
    LiveReading live(window, levels, decoded, temp / "LIVE", temp / "recording.wav", exact, &count);
    for (std::size_t at = 1; at < size; at += block) live.feed(data + at, std::min(block, size - at));
    live.finish();
    if (!live.ended() || count.ends != 1 || count.done > count.found || !window.fileControlsEnabled()) std::abort();
    return 0;
}
