// lorvenix-cli read WAV [--fiad NAME] [--noise N] [--debug]: runs the Read
// command on an in-memory window, prints each history line as it is added,
// the final message and then the file list, one row per line.
#include "CliCommands.h"

#include "DecoderState.h"
#include "IoError.h"
#include "MemoryWindow.h"
#include "NoiseLevel.h"
#include "ReadCommand.h"

#include <iostream>
#include <memory>
#include <optional>

namespace {

constexpr int DefaultNoise = 20;

struct ReadArgs {
    std::string wav;
    std::string fiad = "TiProg";
    SignalLevels levels;
    bool debug = false;
};

int UsageError(const std::string& text) {
    std::cerr << "lorvenix-cli read: " << text << "\n"
              << "usage: lorvenix-cli read WAV [--fiad NAME] [--noise N] [--debug]\n";
    return 2;
}

// The noise level with the window's rules and texts: a byte, and
// UpperLevel = 128 + N must stay one too.
std::optional<std::string> ParseNoise(const std::string& text, SignalLevels& levels) {
    try {
        levels.NoiseLevel = ParseByteValue(text);
        SetLevels(levels, levels.NoiseLevel);
    } catch (const std::exception& error) {
        return error.what();
    }
    return std::nullopt;
}

std::optional<std::string> Parse(const std::vector<std::string>& args, ReadArgs& out) {
    SetLevels(out.levels, out.levels.NoiseLevel = DefaultNoise);
    bool haveWav = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--debug") {
            out.debug = true;
        } else if (a == "--fiad" || a == "--noise") {
            if (i + 1 == args.size()) return a + " needs a value";
            const std::string& value = args[++i];
            if (a == "--fiad") {
                out.fiad = value;
            } else if (auto error = ParseNoise(value, out.levels)) {
                return error;
            }
        } else if (a.rfind("--", 0) == 0 || haveWav) {
            return "unexpected argument '" + a + "'";
        } else {
            out.wav = a;
            haveWav = true;
        }
    }
    if (!haveWav) return std::string("no WAV file given");
    return std::nullopt;
}

} // namespace

int RunReadCli(const std::vector<std::string>& args) {
    ReadArgs a;
    if (const auto error = Parse(args, a)) return UsageError(*error);

    MemoryWindow window;
    window.flags().DebugMode = a.debug;
    window.onHistoryLine = [](const std::string& line) { std::cout << line << "\n"; };
    const auto state = std::make_unique<DecoderState>();
    DecodedFileList decoded;
    ReadOutcome outcome;
    try {
        outcome = RunReadCommand(window, *state, a.levels, decoded, a.wav, a.fiad);
    } catch (const IoError& e) {
        std::cout.flush();
        std::cerr << "lorvenix-cli read: " << e.what() << "\n";
        return 2;
    }
    if (!outcome.started) {
        std::cerr << "lorvenix-cli read: " << window.messages().back() << "\n";
        return 2;
    }
    for (const auto& message : window.messages()) std::cout << message << "\n";
    for (int row = 1; row <= decoded.DecodedCount; ++row) {
        std::cout << window.fileListCell(0, row) << "\t" << window.fileListCell(1, row) << "\t"
                  << window.fileListCell(2, row) << "\t" << window.fileListCell(3, row) << "\n";
    }
    const bool done = !window.messages().empty() && window.messages().back() == "Done";
    return done && outcome.tapeFilesFound > 0 && outcome.tapeFilesWithError == 0 ? 0 : 1;
}
