// A fresh temporary folder for a test, a benchmark or a fuzz run: takes nothing
// (the base is TMPDIR, else /tmp), gives out the folder's path with or without
// a trailing separator, paths of names inside it and the names it holds;
// removed with all it holds when the object goes.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

class TempFolder {
public:
    // In base, or by default in TMPDIR (else /tmp).
    explicit TempFolder(std::string base = "") {
        if (base.empty()) {
            const char* tmpdir = std::getenv("TMPDIR");
            base = tmpdir && *tmpdir ? tmpdir : "/tmp";
        }
        std::string pattern = base + "/lorvenix-XXXXXX";
        if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot create a temporary folder");
        path_ = pattern;
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // The folder without a trailing separator.
    std::string path() const { return path_; }
    // The folder with its trailing separator, as FiadPath holds it.
    std::string dir() const { return path_ + "/"; }
    std::string operator/(const std::string& name) const { return dir() + name; }
    // The names of the entries in the folder (hidden ones too), sorted.
    std::vector<std::string> names() const { return Names(path_); }
    static std::vector<std::string> Names(const std::string& folder) {
        std::vector<std::string> found;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) found.push_back(entry.path().filename());
        std::sort(found.begin(), found.end());
        return found;
    }

private:
    std::string path_;
};
