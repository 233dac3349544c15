// A program image in a TI file on the host, FIAD or TIFILES. ReadProgramImage
// takes the path of either, or IMAGE:NAME for a file on a disk image, and
// gives out its data, as long as its header says (never more than the file
// holds); a file too short for a header, a damaged
// TIFILES header or a TIFILES file of another type than PROGRAM raises
// NotAProgram, a file that cannot be read IoError. WriteProgramFile takes a
// path, an image and the container, and writes the TI file of the tape file
// that SAVE CS1 would record: the image in 64-byte records, the last one
// padded with zeros, under the TI name given. The file replaces one of the
// same name only once it is complete. TiFileName takes a host file's name and
// gives the TI name made of it by the rules of a disk's names (DiskNames.h):
// without its extension, in capitals.
#pragma once

#include "ContainerConversion.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace basic {

// The most records a tape file can announce in its one count byte.
constexpr int MostRecords = 255;

std::vector<std::uint8_t> ReadProgramImage(const std::string& path);
// "big.fiad" gives BIG, "my game.bas" MY_GAME, "long-file-name.bas" LONG-FILE-.
std::string TiFileName(const std::string& hostName);
// Raises std::length_error for an image of more than MostRecords records. The
// TI name is TiFileName of the path's file name unless one is given.
void WriteProgramFile(const std::string& path, std::span<const std::uint8_t> image,
                      Container container = Container::Fiad, const std::string& tiName = {});

} // namespace basic
