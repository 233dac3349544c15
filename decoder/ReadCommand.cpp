// The Read command: checks the WAV file, starts the sample stream, runs the
// tape-file loop (noise skip, leader search, header) and ends with the final
// message. An error closes the open files and enables the file controls again
// before it goes on to the caller.
#include "ReadCommand.h"

#include "BitDetector.h"
#include "FinderReadings.h"
#include "MergedFileWriter.h"
#include "FilePaths.h"
#include "ReadDriver.h"
#include "RecordReader.h"
#include "SampleStream.h"
#include "StatusLog.h"
#include "TapeRate.h"
#include "TapeDecoder.h"
#include "TapeReading.h"

#include <cstdio>
#include <memory>
#include <string>

namespace {

constexpr std::uint16_t LeaderSearchZeros = 400;
// A tape file starts only after a run of more zero bits than this.
constexpr std::uint16_t LeaderZeros = 2400;

// The two record-count bytes after the leader; clears FileOk when they disagree or are 0.
void ReadHeader(ReadContext& c, std::uint16_t syncCount) {
    DecoderState& s = c.state;
    CommandWindow& w = c.window;
    ++s.HeadersFound;
    w.addHistoryLine("Reading File " + std::to_string(c.decoded.DecodedCount + 1));
    TapeFileFound found;
    found.number = c.decoded.DecodedCount + 1;
    found.name = s.FiadBaseName + std::to_string(found.number);
    found.start = s.SampleCount;
    w.processPendingEvents();
    if (c.flags.DebugMode) {
        w.addHistoryLine("- Sync length: " + std::to_string(syncCount / 8) + " Bytes and " +
                         std::to_string(syncCount % 8) + " bits.");
        w.addHistoryLine("- Sync ended at Wav File pos: " + std::to_string(WavFilePos(s)));
    }
    w.setStatusCaption("Reading Header");
    w.processPendingEvents();
    CompactBuffer(s);
    s.RecordCount = NextByte(c);
    const std::uint8_t repeated = NextByte(c);
    found.records = s.RecordCount;
    found.counts = {std::uint8_t(s.RecordCount), repeated};
    found.countsAgree = repeated == s.RecordCount && s.RecordCount != 0;
    if (c.listener) c.listener->fileFound(found);
    if (!found.countsAgree) {
        ShowStatus(c, "NUMBER OF RECORDS MISSMATCH (" + Hex2(std::uint8_t(s.RecordCount)) + "<>" +
                          Hex2(repeated) + ")");
        c.flags.FileOk = false;
        if (c.listener) c.listener->fileDone(UnwrittenFile(found.number, s.SampleCount, w.statusCaption()));
    }
    w.addHistoryLine("- Records:" + std::to_string(s.RecordCount));
}

std::string Times(float gain) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f times", double(gain));
    return text;
}

std::string ConversionLine(const SoundFileInput& input) {
    std::string heard = input.channels() == 1 ? "its channel"
                        : input.channel() < 0 ? "the mean of its channels"
                                              : "channel " + std::to_string(input.channel() + 1);
    return "Sound file: " + input.description() + "; reading " + heard +
           (input.gain() > 1 ? ", amplified " + Times(input.gain()) : "") +
           (input.rate() == TapeRate ? "" : ", resampled to " + std::to_string(TapeRate) + " Hz") + ", as 8-bit samples";
}

void CloseQuietly(BinaryFile& file) noexcept {
    try {
        file.close();
    } catch (...) {
        // The error that led here is the one the user sees.
    }
}

} // namespace

void PrepareRun(ReadContext& c, const std::string& fiadName) {
    c.decoded.DecodedCount = 0;
    c.state.WindowLength = BitWindowLength;
    c.decoded.FiadPath = ExtractFilePath(fiadName);
    c.state.FiadBaseName = ExtractFileName(fiadName);
    c.flags.UserBreak = false;
    c.flags.EndOfTape = false;
}

TapeReadEnd ReadEnd(const ReadOutcome& outcome, bool cancelled) {
    return {outcome.samples, outcome.tapeFilesFound, outcome.tapeFilesWithError, cancelled, outcome.fileListFull};
}

void ReadTapeFiles(ReadContext& c, ReadOutcome& outcome) {
    DecoderState& s = c.state;
    SharedFlags& f = c.flags;
    do {
        s.ErrorSuffix.clear();
        f.FileOk = true;
        SkipNoise(c);
        bool found = false;
        bool written = false;
        if (f.FileOk && !f.EndOfTape) {
            std::uint16_t zeros = 0;
            do {
                zeros = SyncSearch(c, LeaderSearchZeros);
            } while (zeros <= LeaderZeros && !f.EndOfTape);
            if (!f.EndOfTape) {
                found = true;
                ReadHeader(c, zeros);
            }
        }
        if (f.FileOk && !f.EndOfTape) {
            if (c.decoded.DecodedCount == DecodedFileList::Capacity) {
                // No row and no entry is left for this file: stop before writing it.
                ShowStatus(c, FileListFullText());
                if (c.listener)
                    c.listener->fileDone(UnwrittenFile(c.decoded.DecodedCount + 1, s.SampleCount, FileListFullText()));
                ++outcome.tapeFilesFound;
                ++outcome.tapeFilesWithError;
                outcome.fileListFull = true;
                return;
            }
            WriteTapeFile(c);
            written = true;
        }
        if (found) {
            ++outcome.tapeFilesFound;
            if (!written || !f.FileOk) ++outcome.tapeFilesWithError;
        }
    } while (!f.UserBreak && !f.EndOfTape);
}

namespace {

// Each recording's readings by every finder, its tape files grouped, and the
// groups of several recordings aligned as takes of one tape; then the merged
// files written. False, with the refusal shown, when the takes are of different tapes.
bool ReadByEveryFinder(ReadContext& c, const std::vector<std::string>& wavNames, const ReadOptions& options,
                       std::vector<std::unique_ptr<SoundFileInput>>& inputs, ReadOutcome& outcome) {
    CommandWindow& window = c.window;
    std::vector<std::vector<TapeReading>> takes;
    std::vector<std::vector<FileGroup>> groups;
    for (std::size_t t = 0; t < wavNames.size() && !c.flags.UserBreak; ++t) {
        if (wavNames.size() > 1) window.addHistoryLine("Take " + std::to_string(t + 1) + ": " + wavNames[t]);
        if (!inputs[t]->tapeLayout()) window.addHistoryLine(ConversionLine(*inputs[t]));
        if (t == 0) window.addHistoryLine("Robust decoding");
        takes.push_back(ReadWithEveryFinder(window, c.state, wavNames[t], options.channel, std::move(inputs[t])));
        for (const TapeReading& reading : takes.back()) outcome.leaderFound |= reading.leaderFound;
        groups.push_back(GroupByPosition(takes.back()));
        // Several takes: a record is named by the take it came from, and the finder when not the first.
        if (wavNames.size() > 1)
            for (FileGroup& group : groups.back())
                for (SourcedFile& file : group)
                    file.source = "take " + std::to_string(t + 1) + " (" + wavNames[t] +
                                  (file.source == takes.back().front().source ? "" : ", " + file.source) + ")";
    }
    if (takes.empty()) return true;
    outcome.samples = takes.front().front().samples;
    std::string primary = takes.front().front().source;
    std::vector<FileGroup> aligned = groups.front();
    if (wavNames.size() > 1) {
        primary = "take 1 (" + wavNames.front() + ")";
        std::string refusal;
        aligned = AlignTakes(groups, wavNames, refusal);
        if (!refusal.empty()) {
            outcome.refusal = refusal;
            window.showMessage(refusal);
            return false;
        }
    }
    std::vector<MergedFile> files;
    for (const FileGroup& group : aligned) files.push_back(MergeGroup(group, primary));
    WriteMergedFiles(c, files, primary, outcome);
    return true;
}

// The recordings opened as sound files, or null with the refusal shown.
std::vector<std::unique_ptr<SoundFileInput>> OpenRecordings(CommandWindow& window,
                                                            const std::vector<std::string>& wavNames,
                                                            ChannelChoice channel, ReadOutcome& outcome) {
    std::vector<std::unique_ptr<SoundFileInput>> inputs;
    for (const std::string& wavName : wavNames) {
        if (!FileExists(wavName)) {
            outcome.refusal = "Wav File not found ";
            window.showMessage(outcome.refusal);
            return {};
        }
        try {
            inputs.push_back(std::make_unique<SoundFileInput>(wavName, channel));
        } catch (const NotSoundFile& refused) {
            outcome.refusal = refused.what();
            window.showMessage(outcome.refusal);
            return {};
        }
    }
    return inputs;
}

} // namespace

ReadOutcome RunReadCommand(CommandWindow& window, DecoderState& state, const SignalLevels& levels,
                           DecodedFileList& decoded, const std::string& wavName,
                           const std::string& fiadName, const ReadOptions& options) {
    return RunReadCommand(window, state, levels, decoded, std::vector<std::string>{wavName}, fiadName, options);
}

ReadOutcome RunReadCommand(CommandWindow& window, DecoderState& state, const SignalLevels& levels,
                           DecodedFileList& decoded, const std::vector<std::string>& wavNames,
                           const std::string& fiadName, const ReadOptions& options) {
    SharedFlags& flags = window.flags();
    std::vector<TapeListener*> listeners;
    for (TapeListener* listener : {static_cast<TapeListener*>(options.timeline), options.listener})
        if (listener) listeners.push_back(listener);
    TapeListeners told(listeners);
    ReadContext c{window, flags, state, levels, decoded, &told, wavNames};
    ReadOutcome outcome;
    window.clearHistory();
    auto inputs = OpenRecordings(window, wavNames, options.channel, outcome);
    if (inputs.empty()) return outcome;
    outcome.started = true;
    window.enableFileControls(false);
    try {
        PrepareRun(c, fiadName);
        if (options.robust || wavNames.size() > 1) {
            if (!ReadByEveryFinder(c, wavNames, options, inputs, outcome)) {
                window.enableFileControls(true);
                return outcome;
            }
            c.listener->ended(ReadEnd(outcome, flags.UserBreak));
        } else {
            if (!inputs[0]->tapeLayout()) window.addHistoryLine(ConversionLine(*inputs[0]));
            StartRecordingStream(state, wavNames[0], std::move(inputs[0]));
            TapeDecoder decoder(c, outcome);
            FeedRecording(decoder, state);
        }
        window.setFileListCurrentCell(0, 1);
        state.WavFile.close();
        state.Converted.reset();
    } catch (...) {
        state.FiadFile.Abandon();
        CloseQuietly(state.WavFile);
        state.Converted.reset();
        window.enableFileControls(true);
        throw;
    }
    if (outcome.fileListFull)
        window.showMessage(FileListFullText());
    else
        window.showMessage(flags.UserBreak ? "User Break!" : "Done");
    window.enableFileControls(true);
    return outcome;
}
