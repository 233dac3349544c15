// A file of bytes whose every operation is checked: open, create, seek,
// position, size, block read and write, close. Any failure raises IoError
// with the file's name and the system's reason. Closes itself when destroyed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

class BinaryFile {
public:
    enum class Mode {
        Read,   // existing file, read only
        Create, // new or truncated file, read and write
        Update, // existing file, read and write in place
    };

    BinaryFile() = default;
    BinaryFile(const std::string& path, Mode mode) { open(path, mode); }
    ~BinaryFile();
    BinaryFile(const BinaryFile&) = delete;
    BinaryFile& operator=(const BinaryFile&) = delete;
    BinaryFile(BinaryFile&& other) noexcept;
    BinaryFile& operator=(BinaryFile&& other) noexcept;

    void open(const std::string& path, Mode mode);
    // Takes over a stream open for reading and writing; its errors name shownName.
    void adopt(std::FILE* file, const std::string& shownName);
    bool isOpen() const { return file_ != nullptr; }
    // Flushes and closes; a failed flush raises IoError. Closing a closed file does nothing.
    void close();
    const std::string& path() const { return path_; }

    std::int64_t size();
    std::int64_t position();
    void seek(std::int64_t offset);

    // Reads up to count bytes; returns how many were read (fewer only at the end of the file).
    std::size_t readSome(void* buffer, std::size_t count);
    // Reads exactly count bytes; reaching the end of the file first raises IoError.
    void readExact(void* buffer, std::size_t count);
    void write(const void* buffer, std::size_t count);
    // Hands everything written so far to the disk (flush, then fsync).
    void sync();

private:
    [[noreturn]] void fail(const char* what) const;
    std::FILE* file_ = nullptr;
    std::string path_;
};

// Raises IoError "I/O error: cannot <what> '<path>'", followed by the system's
// text for err when err is not 0.
[[noreturn]] void RaiseFileError(const char* what, const std::string& path, int err);

bool FileExists(const std::string& path);
// Renames a file; false when the system refuses.
bool RenameFile(const std::string& from, const std::string& to);
