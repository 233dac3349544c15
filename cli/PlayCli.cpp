// lorvenix-cli play FILE [--device N]: plays a sound file through TPlayer (by
// way of the spool file PLAY.TMP in the current folder) and returns when the
// last sample has been played; Ctrl-C, SIGTERM or SIGHUP stop the playback. A
// WAV file the player takes plays in its own format; any other sound file
// that Read takes (FLAC, 24-bit, 96 kHz, ...) plays as its tape stream, 8-bit
// mono at 44100 samples per second, converted by the sound file layer first.
// A header that lies, a file no reader takes and any other failure go to
// stderr with ExitBadUsage, before anything is played. When stderr is a
// terminal, a line redrawn there shows the time since the playback began and
// how far into the sound it has got; when it is not, nothing more is written.
#include "CliCommands.h"

#include "PlayProgress.h"
#include "PlayableWav.h"
#include "SoundFileInput.h"
#include "SoundSession.h"
#include "StatusLine.h"
#include "TPlayer.h"
#include "TapeRate.h"

#include <CLI/CLI.hpp>

#include <atomic>
#include <cstdint>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace {

struct PlayArgs {
    std::string wav;
    int device = -1;
};

// The whole tape stream of a sound file, as Read hears it.
TStream TapeStreamOf(const std::string& path) {
    SoundFileInput in(path, ChannelChoice::Strongest);
    TStream stream;
    std::vector<std::uint8_t> block(1 << 16);
    for (std::size_t n; (n = in.read(block.data(), block.size())) > 0;)
        stream.insert(stream.end(), block.begin(), block.begin() + long(n));
    return stream;
}

// Starts the playback: the file as it is when the player takes it, else its
// converted tape stream. False with the reason on stderr when it cannot start.
bool StartPlaying(TAudio& audio, const std::string& path) {
    TPlayer& player = audio.Player();
    try {
        if (player.PlayFile(path, 0)) return true;
    } catch (const NotPlayable& refused) {
        if (!refused.convertible)
            throw NotPlayable(refused.what() + std::string("; the header is damaged: import the file in a sound "
                                                           "editor as raw samples and save it as WAV again"),
                              false);
        const TStream stream = TapeStreamOf(path);
        std::cerr << "lorvenix-cli play: " << path << " plays as its tape stream, " << stream.size()
                  << " samples at " << TapeRate << " per second\n";
        player.SetChannels(TChannels::Mono);
        player.SetSampleRate(TapeRate);
        player.SetBitsPerSample(TBPS::_8);
        player.PlayStream(&stream, nullptr, 0);
        if (player.IsOpen) return true;
    }
    std::cerr << "lorvenix-cli play: " << audio.ErrorText << '\n';
    return false;
}

// The running line when stderr is a terminal, for the sound as the player
// has it once started: the bytes in its spool file, in its format.
std::unique_ptr<PlayProgress> ProgressOnTerminal(TPlayer& player, const std::atomic<std::uint64_t>& handed) {
    if (!StatusLine::ForTerminal()) return nullptr;
    const double bytesPerSecond = double(player.SampleRate()) * FrameBytes(player.Channels(), player.BitsPerSample());
    return std::make_unique<PlayProgress>(std::uint64_t(player.SpoolFile.size()), bytesPerSecond, handed);
}

int RunPlay(const PlayArgs& a) {
    SoundSession session(a.device);
    TAudio& audio = session.audio();
    TPlayer& player = audio.Player();
    bool played = false;
    bool failed = false;
    // Every buffer the device gives back but the last is full: their bytes
    // are the sound handed to the sound card.
    std::atomic<std::uint64_t> handed{0};
    std::unique_ptr<PlayProgress> progress;
    audio.OnBufferPlayed = [&](TPlayer*) { handed += player.BufferBytes; };
    audio.OnPlayed = [&](TPlayer*) { played = true; };
    audio.OnError = [&](const std::string& text) {
        failed = true;
        if (progress) progress->end();
        std::cerr << "lorvenix-cli play: " << text << '\n';
    };
    if (!StartPlaying(audio, a.wav)) return ExitBadUsage;
    progress = ProgressOnTerminal(player, handed);
    while (!played && !session.stopRequested() && !(failed && !player.IsOpen)) session.wait();
    // Stop raises OnPlayed too: whether the file was played to its end is known before it.
    const bool toItsEnd = played && !failed;
    if (!played) player.Stop();
    if (progress && toItsEnd)
        progress->endPlayed();
    else if (progress)
        progress->end();
    return failed ? ExitBadUsage : ExitOk;
}

} // namespace

void AddPlayCommand(CLI::App& root, int& exitCode) {
    auto args = std::make_shared<PlayArgs>();
    CLI::App* play = root.add_subcommand("play", "Play a sound file through the sound card; returns when it has been "
                                                 "played to its last sample");
    play->add_option("FILE", args->wav,
                     "The sound file to play: a WAV file of 8 or 16 bits in its own format, any other sound file "
                     "that read takes (FLAC, 24-bit, 96 kHz, ...) as its tape stream (8-bit mono, " +
                         std::to_string(TapeRate) + " per second)")
        ->required();
    play->add_option("--device", args->device, "Output device number; -1 the default (see lorvenix-cli devices)")
        ->check(CLI::Range(-1, 9));
    play->callback([args, &exitCode] { exitCode = RunPlay(*args); });
}
