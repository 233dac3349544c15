// The sample stream's block handling: start, refill, compaction and the file
// position of the log lines. The per-sample path is inline in SampleStream.h.
#include "SampleStream.h"

#include "IoError.h"

#include <cstring>
#include <limits>

namespace {

// Reads up to count bytes into the buffer from position first on; notes the end of the file.
void FillFrom(DecoderState& s, std::int32_t first, std::int32_t count) {
    std::uint8_t* const into = &s.SampleBuffer[first];
    const std::size_t got = s.Supply ? s.Supply->read(into, std::size_t(count)) : ReadRecording(s, into, std::size_t(count));
    s.BlockBytes = static_cast<std::int32_t>(got);
    s.ReadPosition += s.BlockBytes;
    s.FilledLength = first - 1 + s.BlockBytes;
    s.SampleCursor = 1;
    if (s.ReadPosition >= s.WavFileSize) s.FileReadToEnd = true;
}

} // namespace

void StartSampleStream(DecoderState& s, const std::string& wavName) {
    s.Converted.reset();
    s.WavFile.open(wavName, BinaryFile::Mode::Read);
    const std::int64_t size = s.WavFile.size();
    // Positions and counts are 32-bit; a larger file would wrap them.
    if (size > std::numeric_limits<std::int32_t>::max())
        throw IoError("I/O error: '" + wavName + "' is too large for a tape recording");
    s.WavFile.seek(WavHeaderBytes);
    s.ReadPosition = static_cast<std::int32_t>(s.WavFile.position());
    s.WavFileSize = static_cast<std::int32_t>(size);
    ResetStream(s);
}

void StartConvertedStream(DecoderState& s, std::unique_ptr<SoundFileInput> input) {
    StartFedStream(s);
    s.Converted = std::move(input);
}

void StartFedStream(DecoderState& s) {
    s.WavFile.close();
    s.Converted.reset();
    // Counted as if the stream stood behind a 44-byte header, so that the log's
    // positions number the samples from 1. Its end shows as a refill that
    // delivers nothing.
    s.ReadPosition = WavHeaderBytes;
    s.WavFileSize = std::numeric_limits<std::int32_t>::max();
    ResetStream(s);
}

std::size_t ReadRecording(DecoderState& s, std::uint8_t* into, std::size_t count) {
    return s.Converted ? s.Converted->read(into, count) : s.WavFile.readSome(into, count);
}

void StartRecordingStream(DecoderState& s, const std::string& wavName, std::unique_ptr<SoundFileInput> input) {
    if (input->tapeLayout()) {
        input.reset();
        StartSampleStream(s, wavName);
    } else {
        StartConvertedStream(s, std::move(input));
    }
}

void ResetStream(DecoderState& s) {
    s.SampleCount = 0;
    s.HeadersFound = 0;
    s.BlockBytes = 0;
    s.FilledLength = 0;
    s.SampleCursor = DecoderState::BufferSize + 1;
    s.FileReadToEnd = false;
    s.DataExhausted = false;
    s.DataEndSeen = false;
}

void ReadBlock(DecoderState& s) { FillFrom(s, 1, DecoderState::BufferSize); }

void CompactBuffer(DecoderState& s) {
    const std::int32_t kept = s.SampleCursor <= s.FilledLength ? s.FilledLength - s.SampleCursor + 1 : 0;
    if (kept == DecoderState::BufferSize) return;
    if (kept > 0) std::memmove(&s.SampleBuffer[1], &s.SampleBuffer[s.SampleCursor], kept);
    FillFrom(s, kept + 1, DecoderState::BufferSize - kept);
}

std::int32_t WavFilePos(const DecoderState& s) {
    return s.ReadPosition - s.BlockBytes + s.SampleCursor - WavHeaderBytes;
}

std::uint8_t ReadSampleSlow(DecoderState& s, std::int32_t index) {
    if (!s.DataExhausted) {
        if (s.FileReadToEnd) {
            s.DataExhausted = true;
        } else {
            ReadBlock(s);
            if (s.BlockBytes == 0) s.DataExhausted = true;
        }
    }
    if (!s.DataExhausted) {
        ++s.SampleCount;
        return s.SampleBuffer[s.SampleCursor++];
    }
    if (!s.DataEndSeen) {
        s.DataEndIndex = index;
        s.DataEndSeen = true;
    }
    return 0;
}
