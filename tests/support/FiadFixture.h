// Test fixtures built in code: a fresh temporary folder per test, FIAD files
// written through the real writer (complete or ended early), record data with
// a recognisable pattern, and whole files read back as bytes.
#pragma once

#include "Fiad.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

using Bytes = std::vector<std::uint8_t>;

class TempFolder {
public:
    TempFolder() {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/lorvenix-XXXXXX";
        if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot create a temporary folder");
        path_ = pattern;
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // The folder with its trailing separator, as FiadPath holds it.
    std::string dir() const { return path_.string() + "/"; }
    std::string operator/(const std::string& name) const { return dir() + name; }

private:
    std::filesystem::path path_;
};

// records x 64 bytes; each record differs from the others and from other seeds.
inline Bytes RecordData(int records, int seed) {
    Bytes data(std::size_t(records) * fiad::RecordSize);
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = std::uint8_t(i * 7 + i / 64 * 13 + seed * 101 + 1);
    return data;
}

// A FIAD file as the Read command writes it: the records appended, then
// finished for the announced count (which may exceed the records appended).
inline void WriteFiad(const std::string& folder, const std::string& name, const Bytes& records, int announced) {
    fiad::FiadWriter writer;
    writer.Create(folder, name);
    for (std::size_t at = 0; at + fiad::RecordSize <= records.size(); at += fiad::RecordSize)
        writer.AppendRecord(records.data() + at);
    writer.Finish(std::uint16_t(announced));
}

inline Bytes ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The data area of a FIAD file: everything after its header.
inline Bytes FiadData(const std::string& path) {
    Bytes bytes = ReadAll(path);
    bytes.erase(bytes.begin(), bytes.begin() + std::min<std::size_t>(bytes.size(), fiad::HeaderSize));
    return bytes;
}

inline void WriteAll(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path);
}
