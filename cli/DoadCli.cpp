// lorvenix-cli doad IMAGE FIAD... [--volume NAME]: the disk image export
// without the window. Takes the image name and the FIAD or TIFILES files (each
// as a path of its own); lists them as the rows of an in-memory file list and
// exports them in the order given. A TIFILES file is named by the TI name in
// its header when that is one, any other file by its host name; each name
// changed to follow the TI rules is reported on stdout. The volume is named
// NAME, by default the image's file name without its extension, made to
// follow the rules.
#include "BinaryFile.h"
#include "CliCommands.h"
#include "DiskNames.h"
#include "ExportDiskImage.h"
#include "FilePaths.h"
#include "MemoryWindow.h"
#include "OutputChecks.h"
#include "SharedState.h"
#include "Tifiles.h"

#include <CLI/CLI.hpp>
#include <iostream>
#include <memory>

namespace {

struct DoadArgs {
    std::string image;
    std::vector<std::string> fiads;
    std::string volume;
};

// The TI name of a TIFILES header that holds one (blank or zero padded), else the host name.
std::string RowName(const std::string& path) {
    BinaryFile file(path, BinaryFile::Mode::Read);
    const std::optional<tifiles::Header> header = tifiles::ReadHeaderIfTifiles(file);
    if (header) {
        std::string name(header->name.begin(), header->name.end());
        name.erase(name.find_last_not_of(std::string(" \0", 2)) + 1);
        if (doad::IsDiskName(name)) return name;
    }
    return ExtractFileName(path);
}

int RunDoad(const DoadArgs& a) {
    if (a.fiads.size() > std::size_t(DecodedFileList::Capacity)) {
        std::cerr << "lorvenix-cli doad: at most " << DecodedFileList::Capacity
                  << " files can be listed\n";
        return ExitBadUsage;
    }
    RefuseInputAsOutput(a.image, a.fiads);
    if (!a.volume.empty() && !doad::IsDiskName(a.volume)) {
        std::cerr << "lorvenix-cli doad: the volume name '" << a.volume << "' does not follow the TI rules: "
                  << doad::DiskNameRules << "\n";
        return ExitBadUsage;
    }
    MemoryWindow window;
    // Names that the TI rules changed come as status history lines, as in the window.
    std::ostream& status = StatusStream(a.image);
    window.onHistoryLine = [&status](const std::string& line) { status << line << '\n'; };
    DecodedFileList decoded;
    // The files may lie in different folders: each entry is a whole path, the folder empty.
    decoded.FiadPath.clear();
    decoded.DecodedCount = std::uint16_t(a.fiads.size());
    window.setFileListRowCount(int(a.fiads.size()) + 1);
    for (std::size_t i = 0; i < a.fiads.size(); ++i) {
        const int row = int(i) + 1;
        decoded.DecodedFiles[row] = a.fiads[i];
        window.setFileListCell(0, row, RowName(a.fiads[i]));
    }
    ExportDiskImage(window, decoded, a.image,
                    a.volume.empty() ? doad::DiskNameOfFile(ExtractFileName(a.image)) : a.volume);
    return ExitOk;
}

} // namespace

void AddDoadCommand(CLI::App& root, int& exitCode) {
    auto args = std::make_shared<DoadArgs>();
    CLI::App* doad = root.add_subcommand(
        "doad", "Pack TI files into a 360-sector disk image (DOAD), in the order given");
    doad->add_option("IMAGE", args->image, "The disk image to create; an existing file is replaced")
        ->required();
    doad->add_option("FIAD", args->fiads,
                     "The TI files (FIAD or TIFILES); each one's TI name is the one in its TIFILES "
                     "header, else its file name")
        ->required();
    doad->add_option(
            "--volume", args->volume,
            "The disk's volume name (default: the image's file name without its extension)")
        ->type_name("NAME");
    doad->callback([args, &exitCode] { exitCode = RunDoad(*args); });
}
