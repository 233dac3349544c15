// lorvenix-cli doad IMAGE FIAD...: the disk image export without the window.
// Takes the image name and the FIAD files (each as a path of its own); lists
// them as the rows of an in-memory file list, TI names from their host names,
// and exports them in the order given.
#include "CliCommands.h"

#include "DiskImage.h"
#include "FilePaths.h"
#include "MemoryWindow.h"
#include "SharedState.h"

#include <exception>
#include <iostream>

int RunDoadCli(const std::vector<std::string>& args) {
    if (args.size() < 2) {
        std::cerr << "usage: lorvenix-cli doad IMAGE FIAD...\n";
        return 2;
    }
    const std::vector<std::string> fiads(args.begin() + 1, args.end());
    if (fiads.size() > std::size_t(DecodedFileList::Capacity)) {
        std::cerr << "lorvenix-cli: at most " << DecodedFileList::Capacity << " files can be listed\n";
        return 2;
    }
    MemoryWindow window;
    DecodedFileList decoded;
    // The files may lie in different folders: each entry is a whole path, the folder empty.
    decoded.FiadPath.clear();
    decoded.DecodedCount = std::uint16_t(fiads.size());
    window.setFileListRowCount(int(fiads.size()) + 1);
    for (std::size_t i = 0; i < fiads.size(); ++i) {
        const int row = int(i) + 1;
        decoded.DecodedFiles[row] = fiads[i];
        window.setFileListCell(0, row, ExtractFileName(fiads[i]));
    }
    try {
        ExportDiskImage(window, decoded, args[0]);
    } catch (const std::exception& e) {
        std::cerr << "lorvenix-cli: " << e.what() << '\n';
        return 2;
    }
    return 0;
}
