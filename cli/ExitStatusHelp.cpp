#include "ExitStatusHelp.h"

#include <map>

namespace {

constexpr const char* Usage = "2 bad usage, or a file that cannot be opened, is not of the right kind or cannot be "
                              "written (nothing is replaced then)";

// For a sub-command that reads no tape, so that "no tape file" cannot end it.
constexpr const char* NoTape = " (it reads no tape: \"no tape file\" does not arise)";

} // namespace

std::string ExitStatusHelp(const std::string& command) {
    static const std::map<std::string, std::string> texts = {
        {"", "Exit status: 0 success; 1 the tape or file was read but something in it failed (a checksum error, "
             "a file not complete, no tape file found in a recording); " + std::string(Usage) +
             "; 128 + N ended by signal N (Ctrl-C: 130)."},
        {"read", "Exit status: 0 every tape file was read whole (\"Ok\"); 1 a file or a record failed (a checksum "
                 "error, a file not complete), no tape file was found in a recording, or the reading was stopped; " +
                     std::string(Usage) + "; 128 + N stopped by signal N."},
        {"record", "Exit status: 0 the recording was made (with --decode: and every tape file in it read whole); 1 "
                   "with --decode: a tape file failed, or no tape file was found in the recording; " +
                       std::string(Usage) + " (a recording that failed keeps the old file)."},
        {"play", "Exit status: 0 the file was played to its end; 1 the playback ended early (the device was lost, a "
                 "block could not be played)" + std::string(NoTape) + "; " + Usage +
                     "; 128 + N stopped by signal N (Ctrl-C: 130)."},
        {"write", "Exit status: 0 the WAV file was written; " + std::string(Usage) +
                      ", or a TI file a tape cannot hold" + NoTape + "."},
        {"convert", "Exit status: 0 converted; 1 the file was converted but is not complete (a reading ended it "
                    "early; the missing bytes are zeros); " + std::string(Usage) + NoTape + "."},
        {"list", "Exit status: 0 the program was listed; " + std::string(Usage) +
                     ", or a TI file that holds no program" + NoTape + "."},
        {"basic", "Exit status: 0 the TI file was written; " + std::string(Usage) +
                      ", or a text with an error in a line" + NoTape + "."},
        {"doad", "Exit status: 0 the disk image was written; " + std::string(Usage) +
                     ", or files the image cannot hold" + NoTape + "."},
        {"disk", "Exit status: 0 the image was listed or the file taken out; " + std::string(Usage) +
                     ", a damaged image, or no file of the name on it" + NoTape + "."},
        {"devices", "Exit status: 0 the devices were listed; 2 bad usage" + std::string(NoTape) + "."},
    };
    const auto found = texts.find(command);
    return found != texts.end() ? found->second : texts.at("");
}
