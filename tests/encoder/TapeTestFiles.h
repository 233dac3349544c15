// Fixtures for the encoder's tests, built in code: FIAD files from their size
// bytes and data, the tape bytes a Write should put on tape and their signal,
// and the count of the process's open file descriptors (to see that a command
// closed its files). The temporary folder and whole-file bytes come from the
// shared TempFolder.h and ByteFiles.h.
#pragma once

#include "BinaryFile.h"
#include "ByteFiles.h"
#include "EncoderState.h"
#include "Fiad.h"
#include "SampleOutput.h"
#include "SignalSynthesis.h"
#include "TempFolder.h"
#include "WavFile.h"

#include <cstdint>
#include <filesystem>
#include <string>

// Data bytes that differ from record to record and within each record.
inline Bytes VariedData(std::size_t count, std::uint32_t seed = 1) {
    Bytes data(count);
    for (auto& byte : data) {
        seed = seed * 1664525u + 1013904223u;
        byte = std::uint8_t(seed >> 24);
    }
    return data;
}

// A FIAD file named TiProg1 with the given size bytes (offsets 14 to 16) and data.
inline Bytes FiadBytes(std::uint8_t sectorsHigh, std::uint8_t sectorsLow, std::uint8_t eofOffset,
                       const Bytes& data) {
    const fiad::Header header = fiad::NewHeader("TiProg1");
    Bytes bytes(header.begin(), header.end());
    bytes[fiad::SectorsOffset] = sectorsHigh;
    bytes[fiad::SectorsOffset + 1] = sectorsLow;
    bytes[fiad::EofOffsetOffset] = eofOffset;
    bytes.insert(bytes.end(), data.begin(), data.end());
    return bytes;
}

// The tape bytes of a Write: leader, sync, the count twice, each record twice
// behind its sync and with its checksum, the trailer. records may be fewer than count.
inline Bytes TapeBytes(std::uint8_t count, const Bytes& data, int records) {
    Bytes tape(768, 0x00);
    for (const std::uint8_t byte : {std::uint8_t(0xFF), count, count}) tape.push_back(byte);
    for (int r = 0; r < records; ++r) {
        const auto first = data.begin() + r * 64;
        std::uint8_t sum = 0;
        for (auto it = first; it != first + 64; ++it) sum = std::uint8_t(sum + *it);
        for (int copy = 0; copy < 2; ++copy) {
            tape.insert(tape.end(), 8, 0x00);
            tape.push_back(0xFF);
            tape.insert(tape.end(), first, first + 64);
            tape.push_back(sum);
        }
    }
    tape.push_back(0x00);
    return tape;
}

// The samples of a list of tape bytes, starting with the polarity true.
inline Bytes SignalOf(const TempFolder& dir, const Bytes& tapeBytes) {
    const std::string path = dir / "signal.raw";
    {
        BinaryFile file(path, BinaryFile::Mode::Create);
        EncoderState state;
        SampleOutput output(file);
        TapeSignal signal(state, output);
        for (const std::uint8_t value : tapeBytes) signal.WriteTapeByte(value);
        output.flush();
        file.close();
    }
    return ReadAll(path);
}

// A whole tape sound file: the finished header, then the samples.
inline Bytes TapeFile(const Bytes& samples) {
    Bytes file(wav::TapeHeaderTemplate.begin(), wav::TapeHeaderTemplate.end());
    const std::uint32_t n = std::uint32_t(samples.size());
    for (int i = 0; i < 4; ++i) {
        file[wav::DataSizeOffset + i] = std::uint8_t(n >> (8 * i));
        file[wav::RiffSizeOffset + i] = std::uint8_t((n + 36) >> (8 * i));
    }
    file.insert(file.end(), samples.begin(), samples.end());
    return file;
}

inline int OpenFileDescriptors() {
    int count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++count;
    return count;
}
