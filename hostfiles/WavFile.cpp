#include "WavFile.h"

#include <algorithm>

namespace wav {

namespace {

void PutLittle32(std::uint8_t* at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) at[i] = std::uint8_t(value >> (8 * i));
}

std::uint32_t GetLittle(const std::uint8_t* at, int width) {
    std::uint32_t value = 0;
    for (int i = width - 1; i >= 0; --i) value = value << 8 | at[i];
    return value;
}

// Walks the chunks from the format chunk on; true when one ends at tag.
bool ChunksReach(const std::uint8_t* bytes, std::size_t tag) {
    std::uint64_t at = 12;
    while (at + 8 <= tag) {
        const std::uint32_t size = GetLittle(bytes + at + 4, 4);
        at += 8 + std::uint64_t(size) + (size & 1);
    }
    return at == tag;
}

} // namespace

Header TapeHeader(std::uint32_t rate, int bits) {
    Header h = TapeHeaderTemplate;
    const int blockAlign = bits / 8;
    PutLittle32(&h[24], rate);
    PutLittle32(&h[28], rate * std::uint32_t(blockAlign));
    h[32] = std::uint8_t(blockAlign);
    h[34] = std::uint8_t(bits);
    return h;
}

void StartTapeFile(BinaryFile& file, std::uint32_t rate, int bits) {
    const Header h = TapeHeader(rate, bits);
    file.write(h.data(), h.size());
}

void FinishTapeFile(BinaryFile& file, std::uint32_t bytes) {
    std::uint8_t field[4];
    PutLittle32(field, bytes);
    file.seek(DataSizeOffset);
    file.write(field, 4);
    PutLittle32(field, bytes + 36);
    file.seek(RiffSizeOffset);
    file.write(field, 4);
}

std::optional<PlayFormat> ParsePlayFormat(const std::uint8_t* bytes, std::size_t count) {
    count = std::min(count, PlayHeaderBytes);
    for (std::size_t tag = DataTagFirst; tag + 8 <= count; ++tag) {
        if (std::equal(bytes + tag, bytes + tag + 4, "data")) {
            return PlayFormat{std::equal(bytes + 12, bytes + 16, "fmt "), GetLittle(bytes + 16, 4),
                              std::uint16_t(GetLittle(bytes + 20, 2)), std::uint16_t(GetLittle(bytes + 22, 2)),
                              GetLittle(bytes + 24, 4), std::uint16_t(GetLittle(bytes + 34, 2)),
                              std::uint32_t(tag + 8), GetLittle(bytes + tag + 4, 4), ChunksReach(bytes, tag)};
        }
    }
    return std::nullopt;
}

} // namespace wav
