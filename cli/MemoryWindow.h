// A CommandWindow without a display: it keeps the status, the history, the
// file list and the messages in memory. The command-line tool prints from it
// and the tests inspect it; hooks let either react to history lines, pending
// event points, questions and the Continue button.
#pragma once

#include "CommandWindow.h"
#include "SharedState.h"

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

class NullCanvas : public MonitorCanvas {
public:
    int width() const override { return 297; }
    int height() const override { return 256; }
    void fillAll() override {}
    void drawLine(int, int, int, int) override {}
    void setPixel(int, int, std::uint32_t) override {}
    void repaint() override {}
};

class MemoryWindow : public CommandWindow {
public:
    SharedFlags& flags() override { return flags_; }

    void setStatusCaption(const std::string& text) override { status_ = text; }
    std::string statusCaption() const override { return status_; }

    void clearHistory() override { history_.clear(); }
    void addHistoryLine(const std::string& line) override;

    void setFileListRowCount(int rows) override { rowCount_ = rows; }
    void setFileListCell(int col, int row, const std::string& text) override;
    std::string fileListCell(int col, int row) const override;
    void setFileListCurrentCell(int col, int row) override { current_ = {col, row}; }

    void processPendingEvents() override;
    void showMessage(const std::string& text) override;
    bool askYesNo(const std::string& text) override;

    void enableFileControls(bool enable) override { fileControlsEnabled_ = enable; }
    // Nobody can press Continue here unless a hook does; without one it counts as pressed.
    void setContinueEnabled(bool enable) override;
    void setDoadEnabled(bool enable) override { doadEnabled_ = enable; }

    int trackBarPosition() const override { return trackBar_; }
    void setTrackBarPosition(int position) override { trackBar_ = position; }
    void setFilePositionText(const std::string& text) override { filePosition_ = text; }
    MonitorCanvas& monitorCanvas() override { return canvas_; }

    // Hooks; each may be left empty.
    std::function<void(const std::string&)> onHistoryLine;
    std::function<void()> onPendingEvents;
    std::function<bool(const std::string&)> onQuestion; // empty: every question is answered Yes
    std::function<void()> onContinueEnabled;            // empty: Continue is pressed at once

    const std::vector<std::string>& history() const { return history_; }
    const std::vector<std::string>& messages() const { return messages_; }
    const std::vector<std::string>& questions() const { return questions_; }
    int fileListRowCount() const { return rowCount_; }
    std::pair<int, int> currentCell() const { return current_; }
    bool fileControlsEnabled() const { return fileControlsEnabled_; }
    bool continueEnabled() const { return continueEnabled_; }
    bool doadEnabled() const { return doadEnabled_; }
    const std::string& filePositionText() const { return filePosition_; }
    int pendingEventPoints() const { return pendingEventPoints_; }

private:
    SharedFlags flags_;
    std::string status_ = "Ready.";
    std::vector<std::string> history_;
    std::map<std::pair<int, int>, std::string> cells_;
    int rowCount_ = 2;
    std::pair<int, int> current_{0, 1};
    std::vector<std::string> messages_;
    std::vector<std::string> questions_;
    bool fileControlsEnabled_ = true;
    bool continueEnabled_ = false;
    bool doadEnabled_ = true;
    int trackBar_ = 0;
    std::string filePosition_ = "0";
    int pendingEventPoints_ = 0;
    NullCanvas canvas_;
};
