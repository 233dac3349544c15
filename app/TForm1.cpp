// The main window's handlers: start-up and end, the two widths, Browse, Stop,
// Continue, About, the noise level, the commands, the control groups and the
// settings file. Every handler runs through guarded(), which shows an escaping
// error in the error box and lets the event loop go on.

#include "TForm1.h"

#include "AboutText.h"
#include "AlsaSoundService.h"
#include "ExportDiskImage.h"
#include "FileGrid.h"
#include "LiveReading.h"
#include "RunningCommand.h"
#include "FilePaths.h"
#include "BinaryFile.h"
#include "LevelUpDown.h"
#include "ListingWindow.h"
#include "MonitorImage.h"
#include "NoiseLevel.h"
#include "SessionEnd.h"
#include "ReadCommand.h"
#include "SettingsLocation.h"
#include "TAudio.h"
#include "WriteCommand.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSlider>

#include <exception>
#include <filesystem>

namespace {

std::string Text(const QLineEdit* edit) { return edit->text().toStdString(); }

// Runs a file dialog (the toolkit's own, showing every file, adding no
// extension) from the given directory; the chosen file, or empty when cancelled.
QString RunFileDialog(QWidget* parent, QFileDialog::AcceptMode mode, const QString& directory) {
    QFileDialog dialog(parent);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setAcceptMode(mode);
    dialog.setFileMode(QFileDialog::AnyFile);
    if (!directory.isEmpty()) dialog.setDirectory(directory);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().constFirst();
}

} // namespace

TForm1::TForm1(std::unique_ptr<sound::SoundService> sound)
    : soundService_(sound ? std::move(sound) : CreateAlsaSoundService()) {
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                   Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowTitle("Form1");
    buildControls();
    setFixedSize(845, ClientHeight);
    CreateAudio();
    connectHandlers();
}

TForm1::~TForm1() {
    guarded([this] { FormDestroy(); });
    // The component stops its devices and finishes a recording while the
    // window it reports to still stands.
    Audio1.reset();
}

void TForm1::connectHandlers() {
    const auto onClick = [this](QPushButton* button, void (TForm1::*handler)()) {
        connect(button, &QPushButton::clicked, this, [this, handler] { guarded([this, handler] { (this->*handler)(); }); });
    };
    onClick(Button2, &TForm1::Button2Click);
    onClick(Butwrite, &TForm1::ButwriteClick);
    onClick(ButDoad, &TForm1::ButDoadClick);
    onClick(ButWav, &TForm1::ButWavClick);
    onClick(Button1, &TForm1::Button1Click);
    onClick(ButDone, &TForm1::ButDoneClick);
    onClick(butcont, &TForm1::butcontClick);
    onClick(DebugBut, &TForm1::DebugButClick);
    onClick(ButAbout, &TForm1::ButAboutClick);
    onClick(ButRecord, &TForm1::ButRecordClick);
    onClick(Button4, &TForm1::Button4Click);
    onClick(ButPlay, &TForm1::ButPlayClick);
    onClick(ButPlayBuf, &TForm1::ButPlayBufClick);
    connect(UpDownLevel, &LevelUpDown::clicked, this, [this] { guarded([this] { UpDownLevelClick(); }); });
    connect(TrackBar1, &QSlider::valueChanged, this, [this] { guarded([this] { TrackBar1Change(); }); });

    // The grid's events go to the file list's rename logic, each in the guard too.
    Sg1->onSelectCell = [](int col, int row) { return Sg1SelectCell(col, row); };
    Sg1->onSetEditText = [this](int col, int row, const QString& text) {
        Sg1SetEditText(gridEdit, col, row, text.toStdString());
    };
    Sg1->onKeyPress = [this](char key) {
        guarded([this, key] { Sg1KeyPress(window_, decoded, gridEdit, key); });
    };
    // The grid's context menu lists the program in a decoded file.
    AttachListingMenu(*Sg1, this, [this](int row) -> std::optional<ListedFile> {
        if (row < 1 || row > decoded.DecodedCount) return std::nullopt;
        const QString name = QString::fromStdString(decoded.DecodedFiles[row]);
        return ListedFile{QString::fromStdString(decoded.FiadPath) + name, name};
    });
}

void TForm1::guarded(const std::function<void()>& handler) {
    try {
        handler();
    } catch (const std::exception& error) {
        if (endingBySignal_)
            ReportWithoutBox(error.what());
        else
            QMessageBox::critical(this, "Error", QString::fromStdString(error.what()));
    }
}

QString TForm1::SettingsFilePath() { return SettingsFileLocation(); }

void TForm1::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (shown_) return;
    shown_ = true;
    guarded([this] { FormShow(); });
    const QRect desktop = screen()->geometry();
    move(desktop.x() + (desktop.width() - frameGeometry().width()) / 2,
         desktop.y() + (desktop.height() - frameGeometry().height()) / 2);
}

void TForm1::closeEvent(QCloseEvent* event) {
    if (runningCommands_ == 0) {
        event->accept();
        return;
    }
    // A command runs inside a handler further down the stack: stop it, and
    // close when it has ended.
    closeRequested_ = true;
    guarded([this] { ButDoneClick(); });
    event->ignore();
}

// The outer width; the controls whose left edge lies beyond the narrow
// width show only in the wide window.
void TForm1::setOuterWidth(int width) {
    const int frame = frameGeometry().width() - geometry().width();
    setFixedSize(width - frame, ClientHeight);
    for (QWidget* control : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        control->setVisible(width > NarrowWidth || control->x() < 510);
}

void TForm1::EnableFileControls(bool enable) {
    for (QWidget* control : {static_cast<QWidget*>(Button2), static_cast<QWidget*>(Butwrite),
                             static_cast<QWidget*>(ButWav), static_cast<QWidget*>(Button1),
                             static_cast<QWidget*>(EditWav), static_cast<QWidget*>(EditFileName),
                             static_cast<QWidget*>(UpDownLevel), static_cast<QWidget*>(Sg1),
                             static_cast<QWidget*>(CheckRobust)})
        control->setEnabled(enable);
    ButDone->setEnabled(!enable);
}

void TForm1::EnableAudioControls(bool enable) {
    ButPlayBuf->setEnabled(enable);
    ButPlay->setEnabled(enable);
    ButRecord->setEnabled(enable);
    CheckLiveDecode->setEnabled(enable);
}

void TForm1::FormShow() {
    TrackBar1->setMaximum(DecoderState::BufferSize - Image1->width());
    Image1->setBrushColor(Qt::black);
    Image1->setPenColor(QColor(255, 0, 0));
    Image1->canvas().fillAll();
    butcont->setEnabled(false);
    setOuterWidth(flags.DebugMode ? WideWidth : NarrowWidth);
    setWindowTitle(TitleLine);
    decoded.FiadPath.clear();
    EnableFileControls(true);
    levels.CenterLevel = 128;
    // Start-up is finished whatever the settings file holds; what went wrong is said after it.
    std::string badLines;
    std::exception_ptr failure;
    try {
        badLines = LoadSettings();
    } catch (...) {
        failure = std::current_exception();
    }
    const char* titles[] = {"FileName", "Records", "Length", "Status"};
    for (int col = 0; col < 4; ++col) Sg1->setCell(col, 0, titles[col]);
    if (failure) std::rethrow_exception(failure);
    if (!badLines.empty()) window_.showMessage(badLines);
}

void TForm1::FormDestroy() { SaveSettings(); }

void TForm1::Button2Click() {
    RunningCommand running(*this);
    ResetGridEdit(gridEdit);
    ReadOptions options;
    options.robust = CheckRobust->isChecked();
    const ReadOutcome outcome =
        RunReadCommand(window_, decoderState, levels, decoded, Text(EditWav), Text(EditFileName), options);
    if (!options.robust && outcome.started && !flags.UserBreak &&
        (outcome.tapeFilesFound == 0 || outcome.tapeFilesWithError > 0))
        window_.addHistoryLine(RobustMayReadMore);
}

void TForm1::ButwriteClick() {
    RunningCommand running(*this);
    RunWriteCommand(window_, encoderState, Text(EditFileName), Text(EditWav));
}

void TForm1::ButDoadClick() { ExportDiskImage(window_, decoded, Text(eddoad)); }

void TForm1::ButWavClick() {
    const QString chosen = RunFileDialog(this, QFileDialog::AcceptOpen, openDialogDir);
    if (!chosen.isEmpty()) EditWav->setText(chosen);
}

void TForm1::Button1Click() {
    const QString chosen = RunFileDialog(this, QFileDialog::AcceptSave, saveDialogDir);
    if (!chosen.isEmpty()) EditFileName->setText(chosen);
}

void TForm1::ButDoneClick() {
    flags.FileOk = false;
    flags.UserBreak = true;
    flags.EndOfTape = true;
    flags.ContinuePressed = true;
    // A live reading ends with the recording it reads, which would go on unread.
    if (liveReading_) StopRecording("Decoding and recording");
}

void TForm1::butcontClick() { flags.ContinuePressed = true; }

void TForm1::DebugButClick() {
    flags.DebugMode = !flags.DebugMode;
    const int left = pos().x();
    setOuterWidth(flags.DebugMode ? WideWidth : NarrowWidth);
    move(left + (flags.DebugMode ? -160 : 160), pos().y());
}

void TForm1::ButAboutClick() {
    window_.showMessage(AboutText(BugReportAddress));
}

void TForm1::UpDownLevelClick() {
    levels.NoiseLevel = NoiseLevelFromPosition(UpDownLevel->position());
    SetLevels(levels, levels.NoiseLevel);
    EditLevel->setText(QString::fromStdString(PadLevelText(std::to_string(levels.NoiseLevel))));
}

void TForm1::TrackBar1Change() { DrawMonitor(window_, decoderState, levels); }

std::string TForm1::LoadSettings() {
    const std::string path = SettingsFilePath().toStdString();
    const std::string defaults = FormatSettings({Text(EditWav), Text(EditFileName)});
    if (path.empty()) {
        // No folder to keep them in: the values a new file would hold, said once.
        window_.setStatusCaption(SettingsNotKeptText().toStdString());
        ReadSettings(defaults, *this);
        return {};
    }
    // Made when nothing stands there; anything else is read, or refused by the reading.
    std::error_code none;
    if (!std::filesystem::exists(path, none)) WriteSettingsBytes(path, defaults);
    std::string message;
    for (const BadSettingsLine& bad : ReadSettings(ReadSettingsBytes(path), *this))
        message += (message.empty() ? "" : "\n") + BadSettingsLineMessage(path, bad);
    return message;
}

void TForm1::SaveSettings() {
    const QString path = SettingsFilePath();
    if (path.isEmpty()) return; // the start said that nothing is kept
    WriteSettingsBytes(path.toStdString(),
                       FormatSettings({Text(EditWav), Text(EditFileName), levels.NoiseLevel, SpareSetting}));
}

void TForm1::wavName(const std::string& name) {
    EditWav->setText(QString::fromStdString(name));
    openDialogDir = QString::fromStdString(ExtractFileDir(name));
}

void TForm1::fiadName(const std::string& name) {
    EditFileName->setText(QString::fromStdString(name));
    saveDialogDir = QString::fromStdString(ExtractFileDir(name));
}

void TForm1::noiseLevel(std::uint8_t level, const std::string& shown) {
    SetLevels(levels, level); // refuses a level the thresholds cannot take before anything is kept
    levels.NoiseLevel = level;
    EditLevel->setText(QString::fromStdString(shown));
    UpDownLevel->setPosition(level);
}

void TForm1::spareSetting(std::uint8_t value) { SpareSetting = value; }
