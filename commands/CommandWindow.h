// The narrow view of the main window that the commands (Read, Write, the disk
// image export, the file list) work through. The Qt window implements it, and
// so do the command-line tool and the tests. Rows and columns of the file list
// count as in the grid: row 0 is the title row, column 0 the file name.
#pragma once

#include <cstdint>
#include <string>

struct SharedFlags;

// The drawing surface of the signal monitor.
class MonitorCanvas {
public:
    virtual ~MonitorCanvas() = default;
    virtual int width() const = 0;
    virtual int height() const = 0;
    virtual void fillAll() = 0; // with the brush colour (black)
    virtual void drawLine(int x0, int y0, int x1, int y1) = 0; // with the pen colour (red)
    virtual void setPixel(int x, int y, std::uint32_t rgb) = 0;  // rgb as 0xRRGGBB
    virtual void repaint() = 0;
};

class CommandWindow {
public:
    virtual ~CommandWindow() = default;

    virtual SharedFlags& flags() = 0;

    // The status label.
    virtual void setStatusCaption(const std::string& text) = 0;
    virtual std::string statusCaption() const = 0;

    // The status history.
    virtual void clearHistory() = 0;
    virtual void addHistoryLine(const std::string& line) = 0;

    // The file list.
    virtual void setFileListRowCount(int rows) = 0;
    virtual void setFileListCell(int col, int row, const std::string& text) = 0;
    virtual std::string fileListCell(int col, int row) const = 0;
    virtual void setFileListCurrentCell(int col, int row) = 0;

    // Lets the window handle its pending events (Stop, Continue, repaints).
    virtual void processPendingEvents() = 0;

    // A plain message box with an OK button; returns when it is closed.
    virtual void showMessage(const std::string& text) = 0;
    // A warning box with Yes and No; true for Yes.
    virtual bool askYesNo(const std::string& text) = 0;

    // The control groups and single buttons the commands switch.
    virtual void enableFileControls(bool enable) = 0;
    virtual void setContinueEnabled(bool enable) = 0;
    virtual void setDoadEnabled(bool enable) = 0;

    // The signal monitor: its track bar, the file position box and the image.
    virtual int trackBarPosition() const = 0;
    // Changing the position redraws the monitor, as the track bar's change handler does.
    virtual void setTrackBarPosition(int position) = 0;
    virtual void setFilePositionText(const std::string& text) = 0;
    virtual MonitorCanvas& monitorCanvas() = 0;
};
