// The directory and name parts of a path, split at its last '/'.
#pragma once

#include <string>

// Everything before the last separator, without it; empty when there is none.
// A path directly under the root keeps its separator ("/x" gives "/").
std::string ExtractFileDir(const std::string& path);
// Everything up to and including the last separator; empty when there is none.
std::string ExtractFilePath(const std::string& path);
// Everything after the last separator.
std::string ExtractFileName(const std::string& path);
