// The input of a command that takes one TI file: a host file (FIAD or
// TIFILES), or a file on a disk image named IMAGE:NAME. A name that is an
// existing host file is always that file; otherwise the text after its last
// colon is the TI name and the text before it the disk image. Opens either one
// as a file that begins with a header: the host file itself, or a temporary
// file holding the disk file as TIFILES.
#pragma once

#include "BinaryFile.h"

#include <optional>
#include <string>

struct DiskFileName {
    std::string image;
    std::string name;
};

// IMAGE:NAME when input is no existing file and the text before one of its
// colons (the first such from the left) is an existing file, the image; the
// name may hold colons of its own.
std::optional<DiskFileName> AsDiskFileName(const std::string& input);
// IMAGE when input is IMAGE: (nothing after the colon): every file of the image.
std::optional<std::string> AsWholeImage(const std::string& input);
// The host file that input reads: the file itself, or the disk image.
std::string TiFileHostPath(const std::string& input);
// The host file or the disk image exists.
bool TiFileExists(const std::string& input);
// Opens input for reading at its first byte. A file on a disk image is read
// from the image (disk::BadImage for a damaged image, IoError when the image
// cannot be read or holds no file of the name) into a temporary file that goes
// when file is closed; its errors name input.
void OpenTiFile(BinaryFile& file, const std::string& input);
