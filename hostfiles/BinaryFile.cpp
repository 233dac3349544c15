#include "BinaryFile.h"

#include "IoError.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

BinaryFile::~BinaryFile() {
    if (file_) std::fclose(file_);
}

BinaryFile::BinaryFile(BinaryFile&& other) noexcept
    : file_(std::exchange(other.file_, nullptr)), path_(std::move(other.path_)) {}

BinaryFile& BinaryFile::operator=(BinaryFile&& other) noexcept {
    if (this != &other) {
        if (file_) std::fclose(file_);
        file_ = std::exchange(other.file_, nullptr);
        path_ = std::move(other.path_);
    }
    return *this;
}

void RaiseFileError(const char* what, const std::string& path, int err) {
    std::string text = "I/O error: cannot " + std::string(what) + " '" + path + "'";
    if (err != 0) text += ": " + std::string(std::strerror(err));
    throw IoError(text);
}

void BinaryFile::fail(const char* what) const { RaiseFileError(what, path_, errno); }

void BinaryFile::open(const std::string& path, Mode mode) {
    close();
    path_ = path;
    const char* how = mode == Mode::Read ? "rb" : mode == Mode::Create ? "w+b" : "r+b";
    errno = 0;
    // A folder opens as a stream on Linux but cannot be read; refuse it here.
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        errno = EISDIR;
        fail(mode == Mode::Create ? "create" : "open");
    }
    file_ = std::fopen(path.c_str(), how);
    if (!file_) fail(mode == Mode::Create ? "create" : "open");
}

void BinaryFile::adopt(std::FILE* file, const std::string& shownName) {
    close();
    file_ = file;
    path_ = shownName;
}

void BinaryFile::close() {
    if (!file_) return;
    std::FILE* f = std::exchange(file_, nullptr);
    errno = 0;
    if (std::fclose(f) != 0) fail("close");
}

std::int64_t BinaryFile::size() {
    errno = 0;
    const std::int64_t here = position();
    if (std::fseek(file_, 0, SEEK_END) != 0) fail("find the size of");
    const std::int64_t end = position();
    seek(here);
    return end;
}

std::int64_t BinaryFile::position() {
    errno = 0;
    const long pos = std::ftell(file_);
    if (pos < 0) fail("read the position in");
    return pos;
}

void BinaryFile::seek(std::int64_t offset) {
    errno = 0;
    // Bytes still buffered are written first, so a full disk is reported as a failed write.
    if (std::fflush(file_) != 0) fail("write");
    if (offset < 0 || std::fseek(file_, static_cast<long>(offset), SEEK_SET) != 0) fail("seek in");
}

std::size_t BinaryFile::readSome(void* buffer, std::size_t count) {
    errno = 0;
    const std::size_t got = std::fread(buffer, 1, count, file_);
    if (got < count && std::ferror(file_)) fail("read");
    return got;
}

void BinaryFile::readExact(void* buffer, std::size_t count) {
    if (readSome(buffer, count) != count) {
        errno = 0;
        throw IoError("I/O error: unexpected end of file '" + path_ + "'");
    }
}

void BinaryFile::write(const void* buffer, std::size_t count) {
    errno = 0;
    if (std::fwrite(buffer, 1, count, file_) != count) fail("write");
}

void BinaryFile::sync() {
    errno = 0;
    if (std::fflush(file_) != 0 || ::fsync(::fileno(file_)) != 0) fail("write");
}

bool FileExists(const std::string& path) {
    std::error_code ec;
    return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

bool RenameFile(const std::string& from, const std::string& to) {
    return std::rename(from.c_str(), to.c_str()) == 0;
}
