// The main window as the commands see it: the CommandWindow interface over
// TForm1's status label, history, file list, message boxes, control groups,
// Continue and "-> DOAD" buttons, track bar, file position box and monitor.
#pragma once

#include "CommandWindow.h"

class TForm1;

class QtCommandWindow : public CommandWindow {
public:
    explicit QtCommandWindow(TForm1& form) : form_(form) {}

    SharedFlags& flags() override;

    void setStatusCaption(const std::string& text) override;
    std::string statusCaption() const override;

    void clearHistory() override;
    void addHistoryLine(const std::string& line) override;

    void setFileListRowCount(int rows) override;
    void setFileListCell(int col, int row, const std::string& text) override;
    std::string fileListCell(int col, int row) const override;
    void setFileListCurrentCell(int col, int row) override;

    // While Continue is enabled (a single-step wait) this sleeps until an event arrives.
    void processPendingEvents() override;

    void showMessage(const std::string& text) override;
    bool askYesNo(const std::string& text) override;

    void enableFileControls(bool enable) override;
    void setContinueEnabled(bool enable) override;
    void setDoadEnabled(bool enable) override;

    int trackBarPosition() const override;
    void setTrackBarPosition(int position) override;
    void setFilePositionText(const std::string& text) override;
    MonitorCanvas& monitorCanvas() override;

private:
    TForm1& form_;
};
