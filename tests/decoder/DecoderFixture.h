// The decoder's test fixture: a fresh temporary folder, a MemoryWindow, fresh
// decoder state and levels for noise level 20, a stream started on samples
// written as a WAV file, and the Read command run on a TapeImage.
#pragma once

#include "FiadFixture.h"
#include "IoError.h"
#include "MemoryWindow.h"
#include "ReadCommand.h"
#include "ReadContext.h"
#include "ReadDriver.h"
#include "StatusLog.h"
#include "SampleStream.h"
#include "TapeImage.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

inline SignalLevels LevelsFor(std::uint8_t noise) {
    return {noise, 128, std::uint8_t(128 + noise), std::uint8_t(128 - noise)};
}

class DecoderTest : public ::testing::Test {
protected:
    // Writes the samples as a WAV file and starts the stream on it, as the Read command does.
    void startStream(const Samples& samples) {
        TapeImage image;
        image.signal.raw(samples);
        startStream(image);
    }
    void startStream(const TapeImage& image) {
        image.writeWav(wavPath());
        StartSampleStream(state(), wavPath());
        state().WindowLength = 33;
    }
    ReadOutcome read(const TapeImage& image, const std::string& fiad = "TiProg") {
        image.writeWav(wavPath());
        return RunReadCommand(window, state(), levels, decoded, wavPath(), temp / fiad);
    }
    std::string wavPath() const { return temp / "tape.wav"; }
    DecoderState& state() { return *state_; }
    ReadContext context() { return {window, window.flags(), state(), levels, decoded}; }

    TempFolder temp;
    MemoryWindow window;
    SignalLevels levels = LevelsFor(20);
    DecodedFileList decoded;

private:
    // About 100 KB: kept off the stack.
    std::unique_ptr<DecoderState> state_ = std::make_unique<DecoderState>();
};
