// The directory and name parts of a path, split at its last '/'; and the host
// file names made of names read from inside a file (a disk's catalogue, a
// TIFILES header), which the file's maker chose and a hostile one may have
// made a path or an escape sequence.
#pragma once

#include <string>

// Everything before the last separator, without it; empty when there is none.
// A path directly under the root keeps its separator ("/x" gives "/").
std::string ExtractFileDir(const std::string& path);
// Everything up to and including the last separator; empty when there is none.
std::string ExtractFilePath(const std::string& path);
// Everything after the last separator.
std::string ExtractFileName(const std::string& path);

// A name that is safe as one host file name inside a folder: every byte that
// is not printable ASCII, and every '/' and '\', becomes '_', and a name of
// nothing but periods ("", ".", "..") has each made '_' ("" gives "_"). So it
// is never absolute, never leaves its folder and holds no control byte.
std::string HostFileName(const std::string& name);
// The name as a terminal may show it: every byte outside printable ASCII as
// \xNN (two capital hex digits), a backslash as \\, everything else as it is.
std::string VisibleName(const std::string& name);
// The rule HostFileName follows, for the line that reports a changed name.
constexpr const char* HostFileNameRules =
    "a host file name made of a TI name holds only printable ASCII, no '/' or '\\', and is never . or ..";
