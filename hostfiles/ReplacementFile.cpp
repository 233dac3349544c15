#include "ReplacementFile.h"

#include "FilePaths.h"
#include "StopSignals.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <random>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

// Room for the hidden prefix and the suffix within the 255 bytes of a name.
constexpr std::size_t MaxNamePart = 200;
constexpr int NameAttempts = 100;
// As many links as the system follows itself before it gives up (ELOOP).
constexpr int MaxLinks = 40;
constexpr std::size_t CopyBlock = 1 << 16;

std::string RandomSuffix() {
    static std::mt19937 generator{std::random_device{}()};
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::uniform_int_distribution<int> pick(0, int(sizeof letters) - 2);
    std::string suffix(6, ' ');
    for (char& ch : suffix) ch = letters[pick(generator)];
    return suffix;
}

// The path a write to target lands in: the end of its chain of symbolic
// links, which need not exist yet. Raises for a loop.
std::string FollowLinks(const std::string& target, const std::string& shown) {
    std::string path = target;
    for (int hop = 0; hop < MaxLinks; ++hop) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
        std::error_code ec;
        const std::filesystem::path next = std::filesystem::read_symlink(path, ec);
        if (ec) RaiseFileError("create", shown, ec.value());
        path = next.is_absolute() ? next.string() : ExtractFilePath(path) + next.string();
    }
    RaiseFileError("create", shown, ELOOP);
}

// Makes the rename itself durable; the file is in place already, so a failure here is not reported.
void SyncFolder(const std::string& path) {
    const std::string folder = ExtractFileDir(path);
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// Writes all of count bytes to fd; false with errno set when the system refuses.
bool WriteAll(int fd, const std::uint8_t* bytes, std::size_t count) {
    while (count > 0) {
        const ssize_t n = ::write(fd, bytes, count);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = EIO;
            return false;
        }
        bytes += n;
        count -= std::size_t(n);
    }
    return true;
}

// A hidden name beside path for a file on its way there: "." + its name + kind; a random suffix follows.
std::string HiddenStem(const std::string& path, const char* kind) {
    return ExtractFilePath(path) + "." + ExtractFileName(path).substr(0, MaxNamePart) + kind;
}

// Where the system names an open file by its descriptor, for linkat.
bool DescriptorsHaveNames() { return ::access("/proc/self/fd", X_OK) == 0; }

std::string DescriptorName(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

// Gives the file from also the name to, replacing nothing: 0, or errno
// (EEXIST when to exists). A named file loses its old name.
int LinkWithoutReplacing(const std::string& from, const std::string& to, bool named) {
    if (!named) return ::linkat(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), AT_SYMLINK_FOLLOW) == 0 ? 0 : errno;
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return errno;
    // A file system without the flag: a hard link is refused as atomically when to exists.
    if (::link(from.c_str(), to.c_str()) != 0) return errno;
    ::unlink(from.c_str());
    return 0;
}

} // namespace

void ReplacementFile::create(const std::string& target, Existing existing) {
    discard();
    existing_ = existing;
    const bool standardOutput = target == StandardStreamName;
    target_ = standardOutput ? "standard output" : target;
    replaced_ = standardOutput ? target : FollowLinks(target, target_);
    struct stat old {};
    const bool exists = !standardOutput && ::stat(replaced_.c_str(), &old) == 0;
    if (exists && S_ISDIR(old.st_mode)) RaiseFileError("create", target_, EISDIR);

    direct_ = standardOutput || (exists && !S_ISREG(old.st_mode));
    if (direct_) {
        // Gathered where nothing can be left behind: the file has no name.
        errno = 0;
        std::FILE* stream = std::tmpfile();
        if (!stream) RaiseFileError("create", target_, errno);
        file_.adopt(stream, target_);
        return;
    }
    if (exists && existing == Existing::Keep)
        throw OutputTaken("I/O error: cannot write '" + target_ + "': a file of that name exists, and is kept as it is");

    const std::string folder = ExtractFileDir(replaced_);
    int fd = -1;
    if (DescriptorsHaveNames()) {
        fd = ::open(folder.empty() ? "." : folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
        // Any other failure (no folder, no right to write there) is the target's own.
        if (fd < 0 && errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) RaiseFileError("create", target_, errno);
    }
    if (fd < 0) fd = openNamed();
    unnamed_ = temporary_.empty() ? fd : -1;
    if (exists && ::fchmod(fd, old.st_mode & 07777) != 0) {
        // Permissions the owner cannot give (another owner's file): keep the new file's own.
    }
    std::FILE* stream = ::fdopen(fd, "w+b");
    if (!stream) {
        const int err = errno;
        ::close(fd);
        discard();
        RaiseFileError("create", target_, err);
    }
    file_.adopt(stream, target_);
}

int ReplacementFile::openNamed() {
    const std::string stem = HiddenStem(replaced_, ".tmp");
    int fd = -1;
    for (int attempt = 0; fd < 0 && attempt < NameAttempts; ++attempt) {
        temporary_ = stem + RandomSuffix();
        stopsignals::Register(temporary_);
        fd = ::open(temporary_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) stopsignals::Forget(temporary_);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        const int err = errno;
        temporary_.clear();
        RaiseFileError("create", target_, err);
    }
    return fd;
}

void ReplacementFile::commit() {
    if (direct_) {
        commitDirect();
        stopsignals::NoteKept(target_);
    } else {
        commitInPlace();
    }
}

int ReplacementFile::placeReplacing() {
    if (unnamed_ < 0) return std::rename(temporary_.c_str(), replaced_.c_str()) == 0 ? 0 : errno;
    const int err = LinkWithoutReplacing(DescriptorName(unnamed_), replaced_, false);
    if (err != EEXIST) return err;
    // The old file goes in one rename: the new one is given a hidden name first.
    const std::string stem = HiddenStem(replaced_, ".new");
    for (int attempt = 0; attempt < NameAttempts; ++attempt) {
        const std::string hidden = stem + RandomSuffix();
        stopsignals::Register(hidden);
        const int linked = LinkWithoutReplacing(DescriptorName(unnamed_), hidden, false);
        if (linked == 0) {
            const int renamed = std::rename(hidden.c_str(), replaced_.c_str()) == 0 ? 0 : errno;
            if (renamed != 0) ::unlink(hidden.c_str());
            stopsignals::Forget(hidden);
            return renamed;
        }
        stopsignals::Forget(hidden);
        if (linked != EEXIST) return linked;
    }
    return EEXIST;
}

void ReplacementFile::commitInPlace() {
    try {
        file_.sync();
    } catch (...) {
        discard();
        throw;
    }
    int err = 0;
    {
        // A stop signal waits until the file is in place and noted as kept (or
        // not in place), so that the line it prints says which.
        const stopsignals::HoldStops hold;
        err = existing_ == Existing::Keep
                  ? LinkWithoutReplacing(unnamed_ >= 0 ? DescriptorName(unnamed_) : temporary_, replaced_, unnamed_ < 0)
                  : placeReplacing();
        if (err == 0) {
            if (!temporary_.empty()) stopsignals::Forget(temporary_);
            temporary_.clear();
            stopsignals::NoteKept(target_);
        }
    }
    if (err == EEXIST && existing_ == Existing::Keep) {
        discard();
        throw OutputTaken("I/O error: cannot write '" + target_ +
                          "': a file of that name appeared while this one was made; that file is kept as it is, "
                          "and this one was not written");
    }
    if (err != 0) {
        discard();
        RaiseFileError("replace", target_, err);
    }
    discard(); // closes the file, whose content is on the disk already
    SyncFolder(replaced_);
}

void ReplacementFile::commitDirect() {
    const bool standardOutput = replaced_ == StandardStreamName;
    int fd = STDOUT_FILENO;
    try {
        file_.seek(0);
        if (!standardOutput) {
            // No O_CREAT: a device that went away is an error, never a new regular file.
            fd = ::open(replaced_.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
            if (fd < 0) RaiseFileError("open", target_, errno);
        }
        std::vector<std::uint8_t> block(CopyBlock);
        for (std::size_t n; (n = file_.readSome(block.data(), block.size())) > 0;) {
            if (!WriteAll(fd, block.data(), n)) RaiseFileError("write", target_, errno);
        }
        if (!standardOutput && ::close(std::exchange(fd, -1)) != 0) RaiseFileError("write", target_, errno);
    } catch (...) {
        if (!standardOutput && fd >= 0) ::close(fd);
        discard();
        throw;
    }
    discard();
}

void ReplacementFile::discard() noexcept {
    try {
        file_.close();
    } catch (...) {
        // The file is removed anyway; the error that led here is the one the user sees.
    }
    if (!temporary_.empty()) {
        ::unlink(temporary_.c_str());
        stopsignals::Forget(temporary_);
    }
    temporary_.clear();
    unnamed_ = -1;
}

void ReplaceWholeFile(const std::string& target, const void* bytes, std::size_t count) {
    ReplacementFile out(target);
    out.file().write(bytes, count);
    out.commit();
}
