// Reading and writing the four lines of lorvenix.ini: text in, values out
// through a receiver (bad number lines as their defaults), and back; the file
// adapters around the bytes, which touch nothing but a regular file.

#include "SettingsFile.h"

#include "BinaryFile.h"
#include "IoError.h"
#include "NoiseLevel.h"
#include "ReplacementFile.h"
#include "ValueErrors.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// What stands at a path that is no regular file, for the message; nullptr for a regular file.
const char* NotAFile(const struct stat& st) {
    if (S_ISREG(st.st_mode)) return nullptr;
    if (S_ISDIR(st.st_mode)) return "a folder";
    if (S_ISFIFO(st.st_mode)) return "a FIFO";
    if (S_ISSOCK(st.st_mode)) return "a socket";
    return "a device";
}

// Refuses what st describes unless it is a regular file.
void RefuseUnlessRegular(const char* what, const std::string& path, const struct stat& st) {
    if (const char* kind = NotAFile(st))
        throw IoError("I/O error: cannot " + std::string(what) + " '" + path + "': it is " + kind +
                      ", not a regular file");
}

// Refuses what stands at path (links followed) unless it is a regular file or nothing.
void RefuseUnlessRegular(const char* what, const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) RefuseUnlessRegular(what, path, st);
}

// Closes a file descriptor when it goes.
struct Descriptor {
    int fd;
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
};

// Hands out the lines of a text one after the other, then empty ones.
class LineReader {
public:
    explicit LineReader(std::string_view text) : rest_(text) {}
    std::string next() {
        const auto end = rest_.find('\n');
        std::string_view line = rest_.substr(0, end);
        rest_ = end == std::string_view::npos ? std::string_view() : rest_.substr(end + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        return std::string(line);
    }

private:
    std::string_view rest_;
};

// Hands over one number line, or its default when the line is bad.
template <class HandOver>
void NumberLine(int line, const std::string& text, std::uint8_t fallback, std::vector<BadSettingsLine>& bad,
                HandOver handOver) {
    std::string error;
    try {
        handOver(ParseByteValue(text), text);
        return;
    } catch (const ConvertError& e) {
        error = e.what();
    } catch (const RangeError& e) {
        error = e.what();
    }
    bad.push_back({line, text, error, fallback});
    handOver(fallback, std::to_string(fallback));
}

} // namespace

std::vector<BadSettingsLine> ReadSettings(std::string_view bytes, SettingsReceiver& to) {
    LineReader lines(bytes);
    to.wavName(lines.next());
    to.fiadName(lines.next());
    std::vector<BadSettingsLine> bad;
    NumberLine(3, lines.next(), DefaultNoiseLevel, bad,
               [&](std::uint8_t level, const std::string& text) { to.noiseLevel(level, PadLevelText(text)); });
    NumberLine(4, lines.next(), DefaultSpareSetting, bad,
               [&](std::uint8_t value, const std::string&) { to.spareSetting(value); });
    return bad;
}

std::string BadSettingsLineMessage(const std::string& path, const BadSettingsLine& bad) {
    return "Settings file '" + path + "', line " + std::to_string(bad.line) + " '" + bad.text + "': " + bad.error +
           "; the default " + std::to_string(bad.usedInstead) + " is used instead.";
}

std::string FormatSettings(const StoredSettings& settings) {
    return settings.wavName + "\r\n" + settings.fiadName + "\r\n" + std::to_string(settings.noiseLevel) +
           "\r\n" + std::to_string(settings.spareSetting) + "\r\n";
}

std::string ReadSettingsBytes(const std::string& path) {
    // Checked before it is opened and again once it is open, and opened without
    // waiting, so that a FIFO or a device in its place never holds the window.
    RefuseUnlessRegular("read", path);
    const Descriptor file{::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)};
    if (file.fd < 0) RaiseFileError("open", path, errno);
    struct stat st {};
    if (::fstat(file.fd, &st) != 0) RaiseFileError("read", path, errno);
    RefuseUnlessRegular("read", path, st);
    std::string bytes;
    char block[4096];
    for (;;) {
        const ssize_t got = ::read(file.fd, block, sizeof block);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) RaiseFileError("read", path, errno);
        if (got == 0) return bytes;
        bytes.append(block, std::size_t(got));
    }
}

void WriteSettingsBytes(const std::string& path, const std::string& bytes) {
    // A regular file is replaced whole; anything else in its place is left alone.
    RefuseUnlessRegular("write", path);
    ReplaceWholeFile(path, bytes.data(), bytes.size());
}
