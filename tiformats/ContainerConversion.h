// Turns one TI file on the host from the FIAD container into TIFILES or back
// (Tifiles.h does the bytes): reads the input whole, writes the output whole
// through a replacement file, so an error leaves any file of its name as it was.
// A FIAD file made from a TIFILES file takes its name field from the output's
// file name.
#pragma once

#include <cstddef>
#include <string>

enum class Container { Fiad, Tifiles };

struct Conversion {
    // Zero bytes added to complete a FIAD file that a Read ended early.
    std::size_t missingBytes = 0;
};

// Raises IoError when a file cannot be read or written, tifiles::BadFile when
// the input is not of the other container or is damaged; the output is then
// left as it was.
Conversion ConvertContainer(const std::string& in, const std::string& out, Container to);
