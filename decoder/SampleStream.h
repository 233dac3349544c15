// The sample stream: delivers the samples of the WAV file named for the Read
// command one at a time, in file order, out of the 100000-sample block buffer,
// refilling it from the file when it is used up. Tracks where the data ends
// and raises EndOfTape once the bit detector's window has moved past that point.
#pragma once

#include "DecoderState.h"
#include "SharedState.h"

#include <cstdint>
#include <memory>
#include <string>

// Bytes of the WAV header in front of the samples; skipped unread.
constexpr std::int32_t WavHeaderBytes = 44;

// Opens the WAV file, skips its header and sets the stream up afresh.
// Raises IoError when the file cannot be opened or is too large for 32-bit positions.
void StartSampleStream(DecoderState& s, const std::string& wavName);
// Sets the stream up afresh on a recording in another layout, converted as it is read.
void StartConvertedStream(DecoderState& s, std::unique_ptr<SoundFileInput> input);
// Either of the two, as the opened recording asks: its own bytes for the plain tape layout.
void StartRecordingStream(DecoderState& s, const std::string& wavName, std::unique_ptr<SoundFileInput> input);
// Sets the stream up afresh with no recording open: its samples come from the supply alone.
void StartFedStream(DecoderState& s);
// Up to count samples of the open recording, as the stream would take them; 0 at its end.
std::size_t ReadRecording(DecoderState& s, std::uint8_t* into, std::size_t count);
// The common part of both starts: counts, cursor and end flags.
void ResetStream(DecoderState& s);
// Refills the whole buffer from the file.
void ReadBlock(DecoderState& s);
// Moves the unread samples to the front of the buffer and fills up behind them.
void CompactBuffer(DecoderState& s);
// The number the log lines print after "Wav File pos: ".
std::int32_t WavFilePos(const DecoderState& s);

// The sample behind the used-up buffer: refills, or marks the data exhausted.
std::uint8_t ReadSampleSlow(DecoderState& s, std::int32_t index);

// One sample, to be stored at window position index; 0 once the data is exhausted.
inline std::uint8_t ReadSample(DecoderState& s, std::int32_t index) {
    if (!s.DataExhausted && s.SampleCursor <= s.FilledLength) {
        ++s.SampleCount;
        return s.SampleBuffer[s.SampleCursor++];
    }
    return ReadSampleSlow(s, index);
}

// The window was moved left by shift positions: the end of the data moves with it.
inline void NoteWindowShift(DecoderState& s, SharedFlags& f, std::int32_t shift) {
    if (!s.DataEndSeen) return;
    s.DataEndIndex -= shift;
    if (s.DataEndIndex < 0) f.EndOfTape = true;
}
