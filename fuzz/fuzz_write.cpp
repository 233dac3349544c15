// Arbitrary bytes as a FIAD file for the Write command, headless in a temporary
// folder. Either the tape file comes out whole (its size fields agree with the
// samples written) or the command raises a refusal or an input/output error.
#include "../tests/support/TempFolder.h"
#include "BinaryFile.h"
#include "EncoderState.h"
#include "MemoryWindow.h"
#include "WavFile.h"
#include "WriteCommand.h"

#include <cstdint>
#include <cstdlib>
#include <exception>
#include <string>

namespace {

// One folder for the whole run, removed when the process ends.
const TempFolder& Folder() {
    static const TempFolder folder;
    return folder;
}

std::uint32_t Little32(const std::uint8_t* at) {
    return at[0] | at[1] << 8 | at[2] << 16 | std::uint32_t(at[3]) << 24;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string fiadName = Folder() / "TiProg1";
    const std::string wavName = Folder() / "record.wav";
    {
        BinaryFile fiad(fiadName, BinaryFile::Mode::Create);
        fiad.write(data, size);
        fiad.close();
    }
    MemoryWindow window;
    EncoderState state;
    bool written = false;
    try {
        written = RunWriteCommand(window, state, fiadName, wavName);
    } catch (const std::exception&) {
        if (!window.fileControlsEnabled()) std::abort();
        return 0;
    }
    if (!written || !window.fileControlsEnabled()) std::abort();

    BinaryFile wavFile(wavName, BinaryFile::Mode::Read);
    std::uint8_t header[wav::HeaderSize];
    wavFile.readExact(header, sizeof header);
    const std::uint32_t samples = Little32(header + wav::DataSizeOffset);
    if (wavFile.size() != wav::HeaderSize + std::int64_t(samples) || samples != std::uint32_t(state.SamplesWritten) ||
        Little32(header + wav::RiffSizeOffset) != samples + 36)
        std::abort();
    return 0;
}
