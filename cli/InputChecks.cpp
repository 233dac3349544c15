/*
 * Tests an input path before it is read and throws InputRefused with the path and the cause.
 * RefuseNonTiFile goes from names it leaves to the reader, through RefuseMissingInput and the tags
 * of SoundFileKind, to the size, so the first cause that fits is the one told. No state is kept
 * between calls.
 */
#include "InputChecks.h"

#include "BinaryFile.h"
#include "ReplacementFile.h"
#include "TiFileInput.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sys/stat.h>

namespace {

// The bytes of a FIAD file's header, the smallest a TI file can be.
constexpr std::size_t TiHeaderBytes = 128;

} // namespace

std::string SoundFileKind(const std::string& path) {
    std::array<char, 12> head{};
    std::ifstream in(path, std::ios::binary);
    // A file of fewer than 12 bytes fails this read and counts as no sound file, even when it
    // begins with a tag.
    if (!in.read(head.data(), head.size())) return {};
    const auto at = [&](std::size_t offset, const char* tag) { return std::memcmp(head.data() + offset, tag, 4) == 0; };
    if (at(0, "RIFF") && at(8, "WAVE")) return "WAV";
    if (at(0, "fLaC")) return "FLAC";
    if (at(0, "OggS")) return "Ogg";
    if (at(0, "FORM") && (at(8, "AIFF") || at(8, "AIFC"))) return "AIFF";
    return {};
}

void RefuseMissingInput(const std::string& path, const std::string& what) {
    struct stat st {};
    if (path == StandardStreamName || ::stat(path.c_str(), &st) == 0) return;
    // Saved first, since building the message may change errno.
    const int err = errno;
    throw InputRefused("cannot open '" + path + "': " + std::strerror(err) + "; give the path of " + what);
}

void RefuseNonTiFile(const std::string& path, const std::string& forSoundFile) {
    // IMAGE:NAME, and what may be one: the reader names what it lacks.
    if (path == StandardStreamName || (path.find(':') != std::string::npos && !FileExists(path))) return;
    RefuseMissingInput(path, "a TI file (FIAD or TIFILES), or IMAGE:NAME for a file on a disk image");
    const std::string kind = SoundFileKind(path);
    if (!kind.empty())
        throw InputRefused("'" + path + "' is a sound file (" + kind + "), not a TI file; " + forSoundFile);
    struct stat st {};
    // Only a regular file is judged by its size, as a pipe's says nothing of its content; 127
    // bytes are refused, 128 pass.
    if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && std::size_t(st.st_size) < TiHeaderBytes)
        throw InputRefused("'" + path + "' is not a TI file: it holds " + std::to_string(st.st_size) +
                           " bytes, fewer than the " + std::to_string(TiHeaderBytes) +
                           " of a TI file's header; give a FIAD or TIFILES file");
}
