#include "MemoryWindow.h"

void MemoryWindow::addHistoryLine(const std::string& line) {
    history_.push_back(line);
    if (onHistoryLine) onHistoryLine(line);
}

void MemoryWindow::setFileListCell(int col, int row, const std::string& text) {
    cells_[{col, row}] = text;
}

std::string MemoryWindow::fileListCell(int col, int row) const {
    const auto it = cells_.find({col, row});
    return it == cells_.end() ? std::string() : it->second;
}

void MemoryWindow::processPendingEvents() {
    ++pendingEventPoints_;
    if (onPendingEvents) onPendingEvents();
}

void MemoryWindow::showMessage(const std::string& text) { messages_.push_back(text); }

bool MemoryWindow::askYesNo(const std::string& text) {
    questions_.push_back(text);
    return onQuestion ? onQuestion(text) : true;
}

void MemoryWindow::setContinueEnabled(bool enable) {
    continueEnabled_ = enable;
    if (!enable) return;
    if (onContinueEnabled)
        onContinueEnabled();
    else
        flags_.ContinuePressed = true;
}
