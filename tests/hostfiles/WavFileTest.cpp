// The WAV formats: the tape file's header template, starting and finishing a
// tape file, and the fields the player reads from the leading bytes of a file.
#include "WavFile.h"

#include "BinaryFile.h"
#include "ByteFiles.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>

namespace {

std::uint32_t Little32(const Bytes& bytes, int at) {
    return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | std::uint32_t(bytes[at + 3]) << 24;
}

TEST(WavFile, TemplateIsEightBitMonoAt44100WithTheSizesOf62Samples) {
    const Bytes header(wav::TapeHeaderTemplate.begin(), wav::TapeHeaderTemplate.end());
    EXPECT_EQ(std::string(header.begin(), header.begin() + 4), "RIFF");
    EXPECT_EQ(Little32(header, 4), 98u);
    EXPECT_EQ(std::string(header.begin() + 8, header.begin() + 16), "WAVEfmt ");
    EXPECT_EQ(Little32(header, 16), 16u);
    EXPECT_EQ(header[20] | header[21] << 8, 1);  // PCM
    EXPECT_EQ(header[22] | header[23] << 8, 1);  // channels
    EXPECT_EQ(Little32(header, 24), 44100u);
    EXPECT_EQ(Little32(header, 28), 44100u);
    EXPECT_EQ(header[32] | header[33] << 8, 1);  // block align
    EXPECT_EQ(header[34] | header[35] << 8, 8);  // bits per sample
    EXPECT_EQ(std::string(header.begin() + 36, header.begin() + 40), "data");
    EXPECT_EQ(Little32(header, 40), 62u);
}

TEST(WavFile, StartAndFinishWriteTheSizesLeastSignificantFirst) {
    const TempFolder dir;
    const std::string path = dir / "tape.wav";
    {
        BinaryFile file(path, BinaryFile::Mode::Create);
        wav::StartTapeFile(file);
        const Bytes samples(1000, 0x80);
        file.write(samples.data(), samples.size());
        wav::FinishTapeFile(file, 0x01020304);
        file.close();
    }
    const Bytes bytes = ReadAll(path);

    ASSERT_EQ(bytes.size(), 1044u);
    EXPECT_EQ(Bytes(bytes.begin() + 40, bytes.begin() + 44), (Bytes{0x04, 0x03, 0x02, 0x01}));
    EXPECT_EQ(Bytes(bytes.begin() + 4, bytes.begin() + 8), (Bytes{0x28, 0x03, 0x02, 0x01}));
    Bytes rest = bytes;
    std::copy(wav::TapeHeaderTemplate.begin() + 4, wav::TapeHeaderTemplate.begin() + 8, rest.begin() + 4);
    std::copy(wav::TapeHeaderTemplate.begin() + 40, wav::TapeHeaderTemplate.end(), rest.begin() + 40);
    EXPECT_TRUE(std::equal(wav::TapeHeaderTemplate.begin(), wav::TapeHeaderTemplate.end(), rest.begin()));
}

// A header with the "data" tag at tagAt, the given fields and a data size of 1234.
Bytes HeaderWithTagAt(std::size_t tagAt, std::uint8_t channels, std::uint32_t rate, std::uint8_t bits) {
    Bytes bytes(wav::TapeHeaderTemplate.begin(), wav::TapeHeaderTemplate.end());
    bytes.resize(tagAt + 8, 0);
    bytes[22] = channels;
    for (int i = 0; i < 4; ++i) bytes[24 + i] = std::uint8_t(rate >> (8 * i));
    bytes[34] = bits;
    for (std::size_t i = 36; i < tagAt; ++i) bytes[i] = 'x';
    const Bytes tag = {'d', 'a', 't', 'a', 0xD2, 0x04, 0, 0};
    std::copy(tag.begin(), tag.end(), bytes.begin() + long(tagAt));
    return bytes;
}

Bytes WithHighBytes(Bytes bytes) {
    bytes[23] = 1;
    bytes[35] = 1;
    return bytes;
}

Bytes WithFormatSize(Bytes bytes, std::uint8_t size) {
    bytes[16] = size;
    return bytes;
}

// A "LIST" chunk at offset at that ends just before the data tag.
Bytes WithChunkAt(Bytes bytes, std::size_t at) {
    const Bytes head = {'L', 'I', 'S', 'T'};
    std::copy(head.begin(), head.end(), bytes.begin() + long(at));
    const std::size_t size = bytes.size() - 8 - at - 8;
    for (int i = 0; i < 4; ++i) bytes[at + 4 + std::size_t(i)] = std::uint8_t(size >> (8 * i));
    return bytes;
}

Bytes Cut(Bytes bytes, std::size_t size) {
    bytes.resize(size);
    return bytes;
}

TEST(WavFile, PlayFormatFromTheLeadingBytes) {
    struct Case {
        const char* name;
        Bytes bytes;
        bool found;
        std::uint16_t channels;
        std::uint32_t rate;
        std::uint16_t bits;
        std::uint32_t dataOffset;
        bool chunksReachData;
    };
    const Case cases[] = {
        {"tape file", HeaderWithTagAt(36, 1, 44100, 8), true, 1, 44100, 8, 44, true},
        {"format chunk of 18 bytes", WithFormatSize(HeaderWithTagAt(38, 2, 22050, 16), 18), true, 2, 22050, 16, 46,
         true},
        {"a chunk between format and data", WithChunkAt(HeaderWithTagAt(60, 1, 44100, 8), 36), true, 1, 44100, 8, 68,
         true},
        {"all of the rate", HeaderWithTagAt(36, 3, 0x10000 + 8000, 4), true, 3, 0x10000 + 8000, 4, 44, true},
        {"high bytes of channels and bits", WithHighBytes(HeaderWithTagAt(36, 2, 44100, 8)), true, 0x102, 44100,
         0x108, 44, true},
        {"tag at the last place held", HeaderWithTagAt(288, 1, 44100, 8), true, 1, 44100, 8, 296, false},
        {"format chunk too long for the tag", WithFormatSize(HeaderWithTagAt(36, 1, 44100, 8), 18), true, 1, 44100, 8,
         44, false},
        {"tag one place too far", HeaderWithTagAt(289, 1, 44100, 8), false, 0, 0, 0, 0, false},
        {"no size behind the tag", Cut(HeaderWithTagAt(36, 1, 44100, 8), 42), false, 0, 0, 0, 0, false},
        {"too short for any field", Bytes(20, 0), false, 0, 0, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto format = wav::ParsePlayFormat(c.bytes.data(), c.bytes.size());
        ASSERT_EQ(format.has_value(), c.found);
        if (!format) continue;
        EXPECT_TRUE(format->formatChunk);
        EXPECT_EQ(format->formatTag, 1);
        EXPECT_EQ(format->channels, c.channels);
        EXPECT_EQ(format->rate, c.rate);
        EXPECT_EQ(format->bits, c.bits);
        EXPECT_EQ(format->dataOffset, c.dataOffset);
        EXPECT_EQ(format->dataSize, 1234u);
        EXPECT_EQ(format->chunksReachData, c.chunksReachData);
    }
}

} // namespace
