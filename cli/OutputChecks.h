// The checks every sub-command makes before it writes anything: an output is
// never one of its inputs (the same device and inode, whatever the names and
// links), and read's numbered files replace nothing unless --force asks for it
// and never lie in a folder's place. Each raises OutputRefused, whose text
// names the files, so the sub-command ends before it reads or decodes.
#pragma once

#include <iosfwd>
#include <stdexcept>
#include <string>
#include <vector>

class OutputRefused : public std::runtime_error {
public:
    explicit OutputRefused(const std::string& text) : std::runtime_error(text) {}
};

// Raises OutputRefused when output and one of inputs are the same file.
// An output "-" and names of no existing file never match; an input "-" is
// the file standard input is (compared by device and inode).
void RefuseInputAsOutput(const std::string& output, const std::vector<std::string>& inputs);

// Where a sub-command's status lines go: standard error when its output is
// standard output ("-"), so that the data come out clean; else standard output.
std::ostream& StatusStream(const std::string& output);

// The base of the numbered files named after a recording: its path without the extension.
std::string NumberedBase(const std::string& recording);

// The files a read with this base name would write (base1, base2, ...) that
// exist already, by name; sorted by number.
std::vector<std::string> ExistingNumberedFiles(const std::string& base);

// read's outputs for one recording: the numbered files of base and the report
// (empty: none). Refuses a base that is a folder, an output whose folder does
// not exist (before a long reading, not after it), a numbered file or report
// that is one of inputs, and, without force, any of them that exists already.
void CheckReadOutputs(const std::string& base, const std::string& report,
                      const std::vector<std::string>& inputs, bool force);
