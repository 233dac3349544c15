// A sound file of any format that libsndfile reads (WAV of every PCM width and
// float, extensible WAV, FLAC, AIFF, Ogg, ...), opened for the Read command.
// Tells whether it is a tape file in the plain layout (8-bit unsigned mono
// PCM, 44100 samples per second, samples from byte 44 on), which the Read
// command takes byte by byte itself. read() delivers any file as the tape
// stream, converted a block at a time: one channel, a quiet one amplified,
// resampled to 44100 per second, as unsigned 8-bit samples with 128 as the
// zero line; a plain tape file so comes back as its own data bytes. The
// conversion runs on the caller's thread, a block at a time as it reads.
#pragma once

#include "ChannelChoice.h"
#include "TapeRate.h"
#include "WavFile.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

// A file that is no sound file the reader takes, or one it cannot decode for
// the tape: the text names the file and says why.
class NotSoundFile : public std::runtime_error {
  public:
    explicit NotSoundFile(const std::string& text) : std::runtime_error(text) {}
};

class SoundFileInput {
  public:
    static constexpr int LowestRate = wav::LowestRate;
    static constexpr int HighestRate = wav::HighestRate;

    // Raises NotSoundFile when the file is empty, no reader takes it, or its
    // rate lies outside LowestRate to HighestRate.
    SoundFileInput(const std::string& path, ChannelChoice channel);
    ~SoundFileInput();
    SoundFileInput(const SoundFileInput&) = delete;
    SoundFileInput& operator=(const SoundFileInput&) = delete;

    bool tapeLayout() const { return tapeLayout_; }
    // The format as the log shows it, e.g. "WAV (Signed 16 bit PCM), 2 channels, 48000 Hz".
    const std::string& description() const { return description_; }
    // 0-based channel taken, or -1 for the mean of all.
    int channel() const { return channel_; }
    int channels() const { return channels_; }
    int rate() const { return rate_; }
    // The factor a quiet recording is amplified by; 1 for most.
    float gain() const { return gain_; }
    // The recording's length in samples of the tape stream (at TapeRate).
    std::int64_t tapeSamples() const { return tapeSamples_; }

    // Fills out with up to count samples of the tape stream; fewer only at its end.
    // A read failure of the library raises IoError.
    std::size_t read(std::uint8_t* out, std::size_t count);

  private:
    void refill();

    struct Library;
    std::unique_ptr<Library> lib_;
    std::string path_;
    std::string description_;
    bool tapeLayout_ = false;
    int channels_ = 1;
    int rate_ = TapeRate;
    int channel_ = 0;
    float gain_ = 1;
    std::int64_t tapeSamples_ = 0;
    bool ended_ = false;
    bool shortSamples_ = false; // frames read as shorts, into shorts_, else as floats
    std::vector<std::int16_t> shorts_;
    std::vector<float> frames_;
    std::vector<float> mono_;
    std::vector<float> resampled_;
    std::vector<std::uint8_t> pending_;
    std::size_t pendingAt_ = 0;
};
