// The bit detector's window: shifts, peak scans, the noise skip and the bit
// and byte decisions. Works on bytes and small integers only.
#include "BitDetector.h"

#include "SampleStream.h"

#include <string>

namespace {

// Window positions fixed by the 32-sample bit cell: the next peak is looked
// for from position 29 on (30 to 33 samples after the current one), and the
// polarity 32 samples after position 0 stands at position 31.
constexpr std::int32_t PeakSearchStart = 29;
constexpr std::int32_t CellEnd = 31;
constexpr int ZeroLine = 128;

bool Running(const SharedFlags& f) { return !f.EndOfTape && !f.UserBreak; }

} // namespace

void ShiftWindow(DecoderState& s, SharedFlags& f) {
    const std::int32_t shift = s.PeakIndex;
    const std::int32_t length = s.WindowLength;
    std::uint8_t* const window = s.SampleWindow.data();
    for (std::int32_t j = shift; j < length; ++j) window[j - shift] = window[j];
    NoteWindowShift(s, f, shift);
    // Refilling starts one position early, over the last sample moved: every
    // shift drops that sample from view.
    for (std::int32_t j = length - shift - 1; j < length; ++j) window[j] = ReadSample(s, j);
}

void ScanWindow(DecoderState& s, SharedFlags& f, std::uint8_t centerLevel) {
    s.PeakValue = centerLevel;
    s.PeakIndex = s.WindowLength - 1;
    // Nothing in this loop can set the flags, so they are tested once.
    if (Running(f)) {
        for (std::int32_t i = 0; i < s.WindowLength; ++i) {
            const std::uint8_t sample = ReadSample(s, i);
            s.SampleWindow[i] = sample;
            if (sample > s.PeakValue) {
                s.PeakValue = sample;
                s.PeakIndex = i;
            }
        }
    }
    ShiftWindow(s, f);
}

void SkipNoise(ReadContext& c) {
    DecoderState& s = c.state;
    if (c.flags.DebugMode) {
        const std::int32_t pos = s.BlockBytes == 0 ? s.ReadPosition - WavHeaderBytes : WavFilePos(s);
        c.window.addHistoryLine("Skipping Noise at Wav File pos: " + std::to_string(pos));
    }
    do {
        ScanWindow(s, c.flags, c.levels.CenterLevel);
    } while (s.PeakValue < c.levels.UpperLevel && !c.flags.EndOfTape);
}

int ReadBit(DecoderState& s, SharedFlags& f) {
    s.PeakIndex = s.WindowLength - 1;
    s.PeakValue = 0;
    if (Running(f)) {
        for (std::int32_t i = PeakSearchStart; i < s.WindowLength; ++i) {
            const int d = s.SampleWindow[i] - ZeroLine;
            const int distance = d < 0 ? -d : d;
            if (distance > s.PeakValue) {
                s.PeakValue = static_cast<std::uint8_t>(distance);
                s.PeakIndex = i;
            }
        }
    }
    const int first = s.SampleWindow[0];
    const int later = s.SampleWindow[CellEnd];
    s.BitValue = (first > ZeroLine && later > ZeroLine) || (first < ZeroLine && later < ZeroLine) ? 1 : 0;
    ShiftWindow(s, f);
    return s.BitValue;
}

std::uint8_t ReadByte(DecoderState& s, SharedFlags& f) {
    std::uint8_t value = 0;
    for (int bit = 0; bit < 8; ++bit) value = static_cast<std::uint8_t>(value << 1 | ReadBit(s, f));
    return value;
}

int NextBit(ReadContext& c) { return ReadBit(c.state, c.flags); }

std::uint8_t NextByte(ReadContext& c) { return ReadByte(c.state, c.flags); }
