#include "OutputChecks.h"

#include "FilePaths.h"
#include "ReplacementFile.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <iostream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The same device and inode; names of no existing file never match. An input
// "-" is the file that standard input is, when it is one (not a pipe or a terminal).
bool SameFile(const std::string& output, const std::string& input) {
    if (output == StandardStreamName) return false;
    if (input != StandardStreamName) {
        std::error_code ec;
        return std::filesystem::equivalent(output, input, ec);
    }
    struct stat in {};
    struct stat out {};
    return ::fstat(STDIN_FILENO, &in) == 0 && S_ISREG(in.st_mode) && ::stat(output.c_str(), &out) == 0 &&
           in.st_dev == out.st_dev && in.st_ino == out.st_ino;
}

// An input as the messages name it.
std::string InputName(const std::string& input) {
    return input == StandardStreamName ? "standard input" : "the input '" + input + "'";
}

// A number as read writes it after the base: decimal digits, no leading zero.
bool IsFileNumber(const std::string& text) {
    return !text.empty() && text.front() != '0' &&
           std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); });
}

std::string Quoted(const std::vector<std::string>& names) {
    constexpr std::size_t Shown = 3;
    std::string text;
    for (std::size_t i = 0; i < std::min(names.size(), Shown); ++i)
        text += (i == 0 ? "'" : i + 1 == names.size() ? " and '" : ", '") + names[i] + "'";
    if (names.size() > Shown) text += " and " + std::to_string(names.size() - Shown) + " more";
    return text;
}

} // namespace

std::ostream& StatusStream(const std::string& output) {
    return output == StandardStreamName ? std::cerr : std::cout;
}

void RefuseInputAsOutput(const std::string& output, const std::vector<std::string>& inputs) {
    for (const std::string& input : inputs) {
        if (SameFile(output, input))
            throw OutputRefused("the output '" + output + "' is " + InputName(input) +
                                " itself; an output never replaces an input");
    }
}

std::string NumberedBase(const std::string& recording) {
    return std::filesystem::path(recording).replace_extension().string();
}

std::vector<std::string> ExistingNumberedFiles(const std::string& base) {
    const std::string folder = ExtractFileDir(base);
    const std::string stem = ExtractFileName(base);
    std::vector<std::pair<unsigned long long, std::string>> found;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder.empty() ? "." : folder, ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.size() > stem.size() && name.compare(0, stem.size(), stem) == 0 &&
            IsFileNumber(name.substr(stem.size())) && name.size() - stem.size() < 20)
            found.emplace_back(std::stoull(name.substr(stem.size())), ExtractFilePath(base) + name);
    }
    std::sort(found.begin(), found.end());
    std::vector<std::string> names;
    for (auto& entry : found) names.push_back(std::move(entry.second));
    return names;
}

void CheckReadOutputs(const std::string& base, const std::string& report,
                      const std::vector<std::string>& inputs, bool force) {
    std::error_code ec;
    if (base.empty() || base.back() == '/' || std::filesystem::is_directory(base, ec))
        throw OutputRefused("the base name '" + base + "' is a folder; give the files a name in it, as in '" +
                            (base.empty() || base.back() == '/' ? base : base + "/") + "tape'");
    for (const std::string& output : {base + "1", report}) {
        const std::string folder = ExtractFileDir(output);
        if (!output.empty() && !folder.empty() && !std::filesystem::is_directory(folder, ec))
            throw OutputRefused("there is no folder '" + folder + "' for '" + output +
                                "'; make the folder first, or name the output in one that exists");
    }
    const std::vector<std::string> numbered = ExistingNumberedFiles(base);
    for (const std::string& file : numbered) RefuseInputAsOutput(file, inputs);
    if (!report.empty()) RefuseInputAsOutput(report, inputs);
    if (force) return;
    std::vector<std::string> existing = numbered;
    struct stat st {};
    if (!report.empty() && ::stat(report.c_str(), &st) == 0 && S_ISREG(st.st_mode)) existing.push_back(report);
    if (!existing.empty())
        throw OutputRefused(Quoted(existing) + (existing.size() == 1 ? " exists" : " exist") +
                            " already; --force replaces what a new reading writes");
}
