// The Write command: each FIAD file's records become the cassette signal of
// one tape file in a new WAV file (leader, sync, record count twice, every
// record twice, trailer), the files one after the other with a gap of silence
// between them. Reports each step in the status label and history.
#include "WriteCommand.h"

#include "DiskCatalog.h"
#include "Fiad.h"
#include "FilePaths.h"
#include "ReplacementFile.h"
#include "SampleOutput.h"
#include "SharedState.h"
#include "SignalSynthesis.h"
#include "TapeRecord.h"
#include "TiFileInput.h"
#include "WavFile.h"
#include "WriteRefusal.h"

#include <array>
#include <cmath>

namespace {

// Unlike the Read command's status line: no prefix, no wait for Continue.
void ShowWriteStatus(CommandWindow& window, const std::string& text) {
    window.setStatusCaption(text);
    window.addHistoryLine(window.statusCaption());
    window.processPendingEvents();
}

// Clean-up after an error: the error that led here is the one the user sees.
template <class Action>
void Quietly(Action action) noexcept {
    try {
        action();
    } catch (...) {
    }
}

// lastBytes: the data bytes of the last record, which may be partial.
void WriteTape(CommandWindow& window, EncoderState& state, BinaryFile& fiad, TapeSignal& signal, int leaderBytes,
               int lastBytes) {
    ShowWriteStatus(window, "Writing file SYNC");
    for (int i = 0; i < leaderBytes; ++i) signal.WriteTapeByte(0x00);
    signal.WriteTapeByte(0xFF);
    signal.WriteTapeByte(std::uint8_t(state.RecordCount));
    signal.WriteTapeByte(std::uint8_t(state.RecordCount));

    const std::string total = std::to_string(state.RecordCount);
    for (int k = 1; k <= state.RecordCount; ++k) {
        ShowWriteStatus(window, "Writing record " + std::to_string(k) + "/" + total);
        WriteTapeRecord(signal, state, fiad, k == state.RecordCount ? lastBytes : fiad::RecordSize);
        // Stop ends the tape after the record in progress; the file stays complete.
        if (window.flags().UserBreak) break;
    }
    signal.WriteTapeByte(0x00);
}

// An input checked and open at its first data byte, with what goes on tape.
struct TapeInput {
    BinaryFile file;
    fiad::DataLength length{};
    int lastBytes = 0; // the data bytes of its last record, which may be partial
};

std::string Joined(const std::vector<std::string>& names) {
    std::string text;
    for (std::size_t i = 0; i < names.size(); ++i)
        text += (i == 0 ? "" : i + 1 == names.size() ? " and " : ", ") + names[i];
    return text;
}

// Silence between two tape files: the centre line of the 8-bit signal.
void WriteGap(SampleOutput& output, EncoderState& state, double seconds) {
    std::array<std::uint8_t, SamplesPerBit> quiet;
    quiet.fill(128);
    const long cells = std::lround(seconds * TapeRate / SamplesPerBit);
    for (long i = 0; i < cells; ++i) output.append(quiet.data(), quiet.size());
    state.SamplesWritten += std::int32_t(cells * SamplesPerBit);
}

} // namespace

bool RunWriteCommand(CommandWindow& window, EncoderState& state, const std::vector<std::string>& fiadNames,
                     const std::string& wavName, const TapeFormat& format, double gapSeconds) {
    for (const std::string& fiadName : fiadNames)
        if (!TiFileExists(fiadName)) {
            window.showMessage("File '" + fiadName + "' does not exists!");
            return false;
        }
    if (!window.askYesNo("Save " + Joined(fiadNames) + " to " + wavName + "?")) return false;

    window.enableFileControls(false);
    window.flags().UserBreak = false;
    state.SamplesWritten = 0;
    state.SignalPolarity = true;

    std::vector<TapeInput> inputs(fiadNames.size());
    ReplacementFile wav;
    BinaryFile& wavFile = wav.file();
    try {
        // Every header is checked before the tape sound file replaces anything.
        for (std::size_t i = 0; i < inputs.size(); ++i) {
            TapeInput& in = inputs[i];
            OpenTiFile(in.file, fiadNames[i]);
            in.length = TapeDataLength(in.file, fiadNames[i]);
            in.length.records = TapeRecordCount(fiadNames[i], in.length);
            in.lastBytes = in.length.bytes - (in.length.records - 1) * fiad::RecordSize;
            CheckDistinctFiles(TiFileHostPath(fiadNames[i]), wavName);
        }
        wav.create(wavName);
        wav::StartTapeFile(wavFile, std::uint32_t(format.rate), format.bits);

        SampleOutput output(wavFile, format);
        TapeSignal signal(state, output);
        for (std::size_t i = 0; i < inputs.size() && !window.flags().UserBreak; ++i) {
            if (i > 0) WriteGap(output, state, gapSeconds);
            if (inputs.size() > 1)
                ShowWriteStatus(window, "Writing file " + std::to_string(i + 1) + "/" +
                                            std::to_string(inputs.size()) + ": " + fiadNames[i]);
            state.RecordCount = std::uint16_t(inputs[i].length.records);
            WriteTape(window, state, inputs[i].file, signal, format.leaderBytes(), inputs[i].lastBytes);
        }

        output.finish();
        wav::FinishTapeFile(wavFile, output.bytesWritten());
        wav.commit();
        for (TapeInput& in : inputs) in.file.close();
    } catch (...) {
        // The unfinished tape sound file goes; a file of its name stays as it was.
        wav.discard();
        for (TapeInput& in : inputs) Quietly([&] { in.file.close(); });
        window.enableFileControls(true);
        throw;
    }

    ShowWriteStatus(window, "Writing Done.");
    window.showMessage("Writing Done!");
    window.enableFileControls(true);
    return true;
}

std::vector<std::string> TapeFilesOfImage(const std::string& image, std::vector<std::string>& leftOut) {
    const tifiles::Bytes bytes = disk::LoadImage(image);
    const disk::Catalog catalog = disk::ReadCatalog(bytes, image);
    std::vector<std::string> names;
    for (const disk::File& file : catalog.files) {
        const std::string name = image + ":" + VisibleName(file.name);
        try {
            BinaryFile in;
            OpenTiFile(in, name);
            TapeRecordCount(name, TapeDataLength(in, name));
            names.push_back(name);
        } catch (const WriteRefused& refused) {
            leftOut.push_back(refused.what());
        } catch (const disk::BadImage& damaged) {
            leftOut.push_back(std::string("File '") + name + "' is left out: " + damaged.what());
        }
    }
    return names;
}
