// The two sync searches and the reading of one record copy. Both searches keep
// a zero count that saturates at 65535 and a register of recent bits.
#include "RecordReader.h"

#include "BitDetector.h"
#include "SampleStream.h"
#include "StatusLog.h"

#include <string>

namespace {

constexpr std::uint16_t MaxCount = 65535;
constexpr std::uint8_t SyncByte = 0xFF;
constexpr std::uint16_t RecordSyncZeros = 64;

bool Running(const SharedFlags& f) { return !f.EndOfTape && !f.UserBreak; }

// A 0 bit that follows 1 bits starts the run again, counting itself as 2.
void CountZero(std::uint16_t& count, std::uint8_t recentBits) {
    if (recentBits != 0) count = 1;
    if (count != MaxCount) ++count;
}

} // namespace

std::uint16_t SyncSearch(ReadContext& c, std::uint16_t minZeros) {
    DecoderState& s = c.state;
    if (c.flags.DebugMode)
        c.window.addHistoryLine("Start detecting Sync at Wav File pos: " + std::to_string(WavFilePos(s)));
    c.window.setStatusCaption("Searching for Sync");
    std::uint16_t count = 0;
    // Holds the 1 bits since the last 0 bit.
    std::uint8_t ones = 0;
    while ((count < minZeros || ones != SyncByte) && Running(c.flags)) {
        if (NextBit(c) == 1) {
            ones = static_cast<std::uint8_t>(ones << 1 | 1);
        } else {
            CountZero(count, ones);
            ones = 0;
        }
    }
    if (ones != SyncByte) c.flags.FileOk = false;
    return count;
}

std::uint16_t RecordSync(ReadContext& c, std::uint16_t expected) {
    c.window.setStatusCaption("Searching for RecSync");
    std::uint16_t count = 0;
    // Holds the last eight bits, 0s included.
    std::uint8_t recent = 0;
    while (count <= expected && recent != SyncByte && Running(c.flags)) {
        const int bit = NextBit(c);
        if (bit == 0) CountZero(count, recent);
        recent = static_cast<std::uint8_t>(recent << 1 | bit);
    }
    if (recent != SyncByte && count <= expected) c.flags.FileOk = false;
    return count;
}

bool ReadRecord(ReadContext& c) {
    DecoderState& s = c.state;
    CompactBuffer(s);
    const std::uint16_t zeros = RecordSync(c, RecordSyncZeros);
    const std::string record = "Record " + std::to_string(s.RecordIndex);
    if (zeros < RecordSyncZeros)
        ShowStatus(c, record + ": Sync to short. Expected: 64, readed: " + std::to_string(zeros));
    if (zeros > RecordSyncZeros) {
        ShowStatus(c, record + ": Sync skipped. Expected: 64, readed: " + std::to_string(zeros));
        s.ErrorSuffix = ", may contain errors";
        s.SkipNextCopy = true;
    }
    s.RecordSum = 0;
    for (int i = 0; i < DecoderState::RecordBytes; ++i) {
        s.RecordBuffer[i] = NextByte(c);
        s.RecordSum = static_cast<std::uint16_t>(s.RecordSum + s.RecordBuffer[i]);
    }
    s.RecordBuffer[DecoderState::RecordBytes] = NextByte(c);
    return s.RecordBuffer[DecoderState::RecordBytes] == (s.RecordSum & 0xFF);
}
