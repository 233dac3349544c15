// The commands' view of the main window, each operation on the widget it names.

#include "QtCommandWindow.h"

#include "ElidedLabel.h"
#include "FileGrid.h"
#include "MonitorImage.h"
#include "SessionEnd.h"
#include "TForm1.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QSlider>

namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }

} // namespace

SharedFlags& QtCommandWindow::flags() { return form_.flags; }

void QtCommandWindow::setStatusCaption(const std::string& text) {
    form_.LabStatus->setCaption(Q(text));
}

std::string QtCommandWindow::statusCaption() const { return form_.LabStatus->text().toStdString(); }

void QtCommandWindow::clearHistory() { form_.ListBox1->clear(); }

// The newest line is kept in view, so a long run can be followed as it goes.
void QtCommandWindow::addHistoryLine(const std::string& line) {
    form_.ListBox1->addItem(Q(line));
    form_.ListBox1->scrollToBottom();
}

void QtCommandWindow::setFileListRowCount(int rows) { form_.Sg1->setGridRowCount(rows); }

void QtCommandWindow::setFileListCell(int col, int row, const std::string& text) {
    form_.Sg1->setCell(col, row, Q(text));
}

std::string QtCommandWindow::fileListCell(int col, int row) const {
    return form_.Sg1->cell(col, row).toStdString();
}

void QtCommandWindow::setFileListCurrentCell(int col, int row) { form_.Sg1->setCurrentGridCell(col, row); }

void QtCommandWindow::processPendingEvents() {
    // Only an event (Continue, Stop, a close) can end a single-step wait, so it need not spin.
    QCoreApplication::processEvents(form_.butcont->isEnabled() ? QEventLoop::WaitForMoreEvents
                                                               : QEventLoop::AllEvents);
}

void QtCommandWindow::showMessage(const std::string& text) {
    if (form_.endingBySignal()) return ReportWithoutBox(text);
    QMessageBox box(QMessageBox::NoIcon, "Lorvenix", Q(text), QMessageBox::Ok, &form_);
    box.exec();
}

// Once the program ends by a signal, a question is answered No: nothing more is risked.
bool QtCommandWindow::askYesNo(const std::string& text) {
    if (form_.endingBySignal()) return false;
    return QMessageBox::warning(&form_, "Confirm", Q(text), QMessageBox::Yes | QMessageBox::No,
                                QMessageBox::Yes) == QMessageBox::Yes;
}

void QtCommandWindow::enableFileControls(bool enable) { form_.EnableFileControls(enable); }

void QtCommandWindow::setContinueEnabled(bool enable) { form_.butcont->setEnabled(enable); }

void QtCommandWindow::setDoadEnabled(bool enable) { form_.ButDoad->setEnabled(enable); }

int QtCommandWindow::trackBarPosition() const { return form_.TrackBar1->value(); }

void QtCommandWindow::setTrackBarPosition(int position) { form_.TrackBar1->setValue(position); }

void QtCommandWindow::setFilePositionText(const std::string& text) { form_.EdFilepos->setText(Q(text)); }

MonitorCanvas& QtCommandWindow::monitorCanvas() { return form_.Image1->canvas(); }
