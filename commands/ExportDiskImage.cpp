// ButDoad is off while the export runs and on again however it ends; the rows'
// names and files go to the image builder, its lines to the status history.
#include "ExportDiskImage.h"

#include <vector>

namespace {

// Disables ButDoad for the export and enables it again however the export ends.
class DoadButtonOff {
public:
    explicit DoadButtonOff(CommandWindow& window) : window_(window) { window_.setDoadEnabled(false); }
    ~DoadButtonOff() { window_.setDoadEnabled(true); }
    DoadButtonOff(const DoadButtonOff&) = delete;
    DoadButtonOff& operator=(const DoadButtonOff&) = delete;

private:
    CommandWindow& window_;
};

} // namespace

void ExportDiskImage(CommandWindow& window, const DecodedFileList& decoded, const std::string& imageName,
                     const std::string& volumeName) {
    const DoadButtonOff button(window);
    std::vector<doad::ImageFile> files;
    for (int row = 1; row <= decoded.DecodedCount; ++row)
        files.push_back({decoded.FiadPath + decoded.DecodedFiles[row], window.fileListCell(0, row)});
    for (const std::string& line : doad::WriteDiskImage(files, imageName, volumeName)) window.addHistoryLine(line);
}
