// All state of the decoder that lives as long as the program: the sample
// stream and its block buffer, the bit detector's window, the last record copy
// read, and the per-run and per-file state of the Read command. One object, so
// a test can start fresh; the Read command sets up what it needs each time.
#pragma once

#include "BinaryFile.h"
#include "Fiad.h"
#include "SoundFileInput.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

// Where a fed stream's samples come from: fills into with up to count
// samples, fewer only at the end of the samples; 0 once they have ended.
class SampleSupply {
  public:
    virtual ~SampleSupply() = default;
    virtual std::size_t read(std::uint8_t* into, std::size_t count) = 0;
};

struct DecoderState {
    static constexpr int BufferSize = 100000;
    static constexpr int MaxWindowLength = 33;
    static constexpr int RecordBytes = 64;

    // The recording read: the WAV file's bytes from offset 44 on, or, for a
    // recording in any other layout, the tape stream that Converted makes of it.
    BinaryFile WavFile;
    std::unique_ptr<SoundFileInput> Converted;
    // When set, the sample stream takes its samples from here rather than
    // from the recording itself: a decoder fed blocks of the recording, or of
    // a tape as it is being recorded.
    SampleSupply* Supply = nullptr;
    // The block of the WAV data read last, positions 1 to BufferSize (index 0 unused).
    std::array<std::uint8_t, BufferSize + 1> SampleBuffer{};
    std::int32_t SampleCursor = BufferSize + 1; // position of the next sample; past FilledLength: used up
    std::int32_t FilledLength = 0;              // positions 1 to FilledLength hold samples of the file
    std::int32_t BlockBytes = 0;                // bytes read from WavFile by the latest refill
    std::int32_t ReadPosition = 44;             // offset in WavFile just past the last byte read
    std::int32_t WavFileSize = 0;
    std::int32_t SampleCount = 0; // samples delivered since the stream started
    std::int32_t HeadersFound = 0; // tape-file headers come to since the stream started
    bool FileReadToEnd = false;
    bool DataExhausted = false;
    bool DataEndSeen = false;
    std::int32_t DataEndIndex = 0; // window position of the first sample past the data

    // Bit detector.
    std::array<std::uint8_t, MaxWindowLength> SampleWindow{};
    std::int32_t WindowLength = MaxWindowLength;
    std::uint8_t PeakValue = 0;
    std::int32_t PeakIndex = 0;
    std::int32_t BitValue = 0;

    // The record copy read last: 64 data bytes and the checksum byte as read.
    std::array<std::uint8_t, RecordBytes + 1> RecordBuffer{};
    std::uint16_t RecordSum = 0;

    // Per run.
    std::string FiadBaseName;
    std::string FiadName;
    fiad::FiadWriter FiadFile;

    // Per tape file.
    std::uint16_t RecordCount = 0;
    std::uint16_t RecordIndex = 0;
    std::array<std::uint8_t, RecordBytes + 1> FirstCopy{};
    bool FirstOk = false;
    bool SecondOk = false;
    std::uint16_t FirstSum = 0;
    std::uint16_t SecondSum = 0;
    bool SkipNextCopy = false;
    std::string ErrorSuffix;
    std::uint16_t DataSize = 0;
};
