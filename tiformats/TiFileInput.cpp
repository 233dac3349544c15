/*
 * Tells a host file from a file on a disk image by asking which names exist, and opens either one
 * as a BinaryFile. AsDiskFileName alone decides, and the other functions build on its answer.
 */
#include "TiFileInput.h"

#include "DiskCatalog.h"
#include "FilePaths.h"
#include "IoError.h"

#include <cerrno>
#include <cstdio>

std::optional<DiskFileName> AsDiskFileName(const std::string& input) {
    if (FileExists(input)) return std::nullopt;
    // Starting at 1 keeps the image name from being empty. For "a:b:c" it tries "a", then "a:b",
    // so the shortest existing file wins.
    for (auto colon = input.find(':', 1); colon != std::string::npos; colon = input.find(':', colon + 1))
        if (FileExists(input.substr(0, colon))) return DiskFileName{input.substr(0, colon), input.substr(colon + 1)};
    return std::nullopt;
}

std::optional<std::string> AsWholeImage(const std::string& input) {
    const std::optional<DiskFileName> disk = AsDiskFileName(input);
    if (!disk || !disk->name.empty()) return std::nullopt;
    return disk->image;
}

std::string TiFileHostPath(const std::string& input) {
    const std::optional<DiskFileName> disk = AsDiskFileName(input);
    return disk ? disk->image : input;
}

bool TiFileExists(const std::string& input) {
    // For IMAGE:NAME this says nothing about NAME, which is looked up only when the file is
    // opened.
    return FileExists(TiFileHostPath(input));
}

void OpenTiFile(BinaryFile& file, const std::string& input) {
    const std::optional<DiskFileName> disk = AsDiskFileName(input);
    if (!disk) {
        file.open(input, BinaryFile::Mode::Read);
        return;
    }
    const tifiles::Bytes image = disk::LoadImage(disk->image);
    const disk::Catalog catalog = disk::ReadCatalog(image, disk->image);
    const disk::File* found = disk::FindFile(catalog, disk->name);
    if (!found)
        throw IoError("Disk image '" + disk->image + "' holds no file named '" + VisibleName(disk->name) + "'");
    const tifiles::Bytes bytes = disk::AsTifiles(image, *found);
    std::FILE* temporary = std::tmpfile();
    if (!temporary) RaiseFileError("create a temporary file for", input, errno);
    file.adopt(temporary, input);
    file.write(bytes.data(), bytes.size());
    // Writing left the position at the end, and a C stream needs a seek between writing and
    // reading.
    file.seek(0);
}
