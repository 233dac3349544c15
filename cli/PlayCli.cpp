// lorvenix-cli play FILE [--device N]: plays a sound file through TPlayer (by
// way of a spool of its own in memory, never a file in the current folder)
// and returns when the last sample has been played. A WAV file the player
// takes plays in its own format; any other sound file that Read takes (FLAC,
// 24-bit, 96 kHz, ...) plays as its tape stream, 8-bit mono at 44100 samples
// per second, converted by the sound file layer first. A header that lies, a
// file no reader takes and any other failure before the playback go to
// stderr with ExitBadUsage; a playback that ends early (the device lost, a
// block that could not be played) says why and gives ExitFailed. Ctrl-C,
// SIGTERM or SIGHUP stop the playback, say how far it had got, and end the
// process by that signal. When stderr is a terminal, a line redrawn there
// shows the time since the playback began and how far into the sound it has
// got; when it is not, a line says what is played and one how it ended.
#include "CliCommands.h"

#include "PlayProgress.h"
#include "PlayableWav.h"
#include "SoundFileInput.h"
#include "SoundSession.h"
#include "StatusLine.h"
#include "TPlayer.h"
#include "TapeRate.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <atomic>
#include <csignal>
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

// The sound's length in its format, as the player has it once started: the bytes in its spool.
struct SoundLength {
    std::uint64_t bytes;
    double bytesPerSecond;
    std::uint64_t seconds(std::uint64_t at) const { return std::uint64_t(double(at) / bytesPerSecond); }
};

SoundLength LengthOf(TPlayer& player) {
    return {std::uint64_t(player.SpoolFile.size()),
            double(player.SampleRate()) * FrameBytes(player.Channels(), player.BitsPerSample())};
}

const char* SignalName(int signal) {
    switch (signal) {
    case SIGINT: return "SIGINT (Ctrl-C)";
    case SIGTERM: return "SIGTERM";
    case SIGHUP: return "SIGHUP";
    default: return "a signal";
    }
}

// What ended the playback: 0 played whole, ExitFailed ended early; or the stop signal.
struct PlayEnd {
    int status;
    int signal;
};

PlayEnd Play(const PlayArgs& a) {
    SoundSession session(a.device);
    TAudio& audio = session.audio();
    TPlayer& player = audio.Player();
    player.PrivateSpool = true;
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
    if (!StartPlaying(audio, a.wav)) return {ExitBadUsage, 0};
    const SoundLength length = LengthOf(player);
    // The block size of this playback's format; the player's format is restored when it closes.
    const std::uint64_t blockBytes = player.BufferBytes;
    // On a terminal the running line says all this; elsewhere (a log) a line at the start and one at the end.
    const bool terminal = StatusLine::ForTerminal();
    if (terminal)
        progress = std::make_unique<PlayProgress>(length.bytes, length.bytesPerSecond, handed);
    else
        std::cerr << "lorvenix-cli play: playing '" << a.wav << "', " << ClockText(length.seconds(length.bytes)) << '\n';
    while (!played && !session.stopRequested() && !(failed && !player.IsOpen)) session.wait();
    // Stop raises OnPlayed too: whether the file was played to its end is known before it.
    // Every block but the last was handed over before a playback that ends by itself closes.
    const bool closedEarly = played && !failed && handed + blockBytes < length.bytes;
    const bool toItsEnd = played && !failed && !closedEarly;
    if (!played) player.Stop();
    if (progress && toItsEnd)
        progress->endPlayed();
    else if (progress)
        progress->end();
    const std::string heard = ClockText(length.seconds(std::min<std::uint64_t>(handed, length.bytes))) + " of " +
                              ClockText(length.seconds(length.bytes));
    if (toItsEnd) {
        if (!terminal) std::cerr << "lorvenix-cli play: played '" << a.wav << "' to its end\n";
        return {ExitOk, 0};
    }
    if (session.stopRequested() && !failed) {
        if (!terminal)
            std::cerr << "lorvenix-cli play: stopped by " << SignalName(session.stopSignal()) << " after about "
                      << heard << " of '" << a.wav << "'\n";
        return {ExitFailed, session.stopSignal()};
    }
    std::cerr << "lorvenix-cli play: '" << a.wav << "' was not played to its end (about " << heard
              << " reached the sound card); "
              << (closedEarly ? "the playback closed early; play it again" : "see the error above") << '\n';
    return {ExitFailed, session.stopSignal()};
}

int RunPlay(const PlayArgs& a) {
    const PlayEnd end = Play(a);
    if (end.signal != 0) EndBySignal(end.signal);
    return end.status;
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
