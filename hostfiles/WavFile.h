// The RIFF/WAVE sound file as the tape tools use it. Writes the 44-byte header
// of a tape file (8-bit mono, 44100 samples per second, or another rate and
// width that a deck or sound card wants) and its two size fields
// at the end, and reads from the leading bytes of any WAV file the fields that
// the player needs: channels, rate, bits per sample and where the data lies.
#pragma once

#include "BinaryFile.h"
#include "TapeRate.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace wav {

constexpr int HeaderSize = 44; // the Read command skips exactly this many bytes
constexpr int RiffSizeOffset = 4;  // 32 bits: the bytes that follow this field
constexpr int DataSizeOffset = 40; // 32 bits: the bytes of sample data
constexpr std::uint8_t ZeroLine = 128;
// The rates a recording may have, for reading and for playing.
constexpr int LowestRate = 8000;
constexpr int HighestRate = 192000;

using Header = std::array<std::uint8_t, HeaderSize>;

// The tape file's header until it is finished: its size fields say 62 samples.
constexpr Header TapeHeaderTemplate = {
    'R', 'I', 'F', 'F', 98, 0, 0, 0, 'W', 'A', 'V', 'E',
    'f', 'm', 't', ' ', 16, 0, 0, 0,       // format chunk of 16 bytes
    1, 0, 1, 0,                            // PCM, one channel
    0x44, 0xAC, 0, 0, 0x44, 0xAC, 0, 0,    // 44100 samples and bytes per second
    1, 0, 8, 0,                            // one byte per frame, 8 bits per sample
    'd', 'a', 't', 'a', 62, 0, 0, 0,
};
// Its rate field (offset 24) holds the tape stream's rate.
static_assert(TapeHeaderTemplate[24] + 256 * TapeHeaderTemplate[25] == TapeRate);

// The template for a mono tape file of another rate or width (8 or 16 bits):
// the same but for the rate, bytes per second, block align and bits per sample.
Header TapeHeader(std::uint32_t rate, int bits);
// Writes the template (of that rate and width) at the current position (the start of a new file).
void StartTapeFile(BinaryFile& file, std::uint32_t rate = TapeRate, int bits = 8);
// Writes bytes (the sample data's size) at offset 40 and bytes + 36 at offset
// 4, least significant byte first.
void FinishTapeFile(BinaryFile& file, std::uint32_t bytes);

// What a WAV header says, as the player reads it: the format chunk's fields
// at their places behind "fmt " at offset 12, and where the data lie.
struct PlayFormat {
    bool formatChunk;         // "fmt " at offset 12
    std::uint32_t formatSize; // its size field (offset 16)
    std::uint16_t formatTag;  // offset 20: 1 is integer PCM
    std::uint16_t channels;   // offset 22
    std::uint32_t rate;       // offset 24: samples per second
    std::uint16_t bits;       // offset 34: bits per sample
    std::uint32_t dataOffset; // first byte of the sample data, behind the data size
    std::uint32_t dataSize;   // the number behind the "data" tag
    // The format chunk and the chunks behind it, each by its size field (and
    // the pad byte of an odd size), end exactly at the "data" tag.
    bool chunksReachData;
};

// The player looks for the "data" tag beginning at offsets 36 to 288 (it holds
// 256 header bytes from offset 36 on); a caller hands in up to this many leading bytes.
constexpr int DataTagFirst = 36;
constexpr int DataTagLast = 288;
constexpr std::size_t PlayHeaderBytes = DataTagLast + 8;

// Parses the leading bytes of a WAV file; nothing when they are too short for
// the format fields or hold no "data" tag with its size in that range.
std::optional<PlayFormat> ParsePlayFormat(const std::uint8_t* bytes, std::size_t count);

} // namespace wav
