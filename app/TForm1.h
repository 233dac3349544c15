// The main window: every control of the form at its design place, the state
// the commands share, and the event handlers. Each handler runs inside one
// guard that shows an escaping error in an error box; the commands themselves
// live in decoder/, encoder/ and commands/ and see the window through
// QtCommandWindow.
#pragma once

#include "DecoderState.h"
#include "ElidedLabel.h"
#include "EncoderState.h"
#include "FileListEdit.h"
#include "ProgramVersion.h"
#include "QtMessageHost.h"
#include "QtCommandWindow.h"
#include "SampleQueue.h"
#include "SettingsFile.h"
#include "SharedState.h"
#include "SoundService.h"

#include <QDateTime>
#include <QString>
#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

class FileGrid;
class LevelUpDown;
class MonitorImage;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QSlider;
class LiveReading;
class SessionEnd;
class TAudio;

class TForm1 : public QWidget, private SettingsReceiver {
    Q_OBJECT
public:
    static constexpr int NarrowWidth = 515;
    static constexpr int WideWidth = 835;
    static constexpr int ClientHeight = 548;
    static constexpr const char* TitleLine = LORVENIX_VERSION_TEXT " - TI-99/4A cassette tool";
    // The last history line of a Read without Robust decoding that found no file or a file with errors.
    static constexpr const char* RobustMayReadMore =
        "Robust decoding may read more of this recording: tick Robust decoding and Read again.";

    // The sound card is reached through the given service; without one, through ALSA.
    explicit TForm1(std::unique_ptr<sound::SoundService> sound = nullptr);
    ~TForm1() override;

    // The controls, by their names on the form.
    ElidedLabel* LabStatus;
    QLabel *Label1, *Label2, *Label3, *Label4, *Label5, *Label6, *Label7, *Label8, *LabCounter,
        *Label10;
    MonitorImage* Image1;
    QPushButton *Button2, *ButWav, *Button1, *ButDone, *ButAbout, *butcont, *Butwrite, *DebugBut, *ButRecord,
        *ButPlay, *ButPlayBuf, *Button4, *ButDoad;
    QLineEdit *EditFileName, *EditWav, *EditLevel, *EdFilepos, *eddoad;
    FileGrid* Sg1;
    LevelUpDown* UpDownLevel;
    QSlider* TrackBar1;
    QListWidget* ListBox1;
    QPlainTextEdit* Memo1;
    // "Robust decoding": Read uses the robust decoder; unchecked when the window opens.
    QCheckBox* CheckRobust;
    // "Decode while recording": Record reads the tape as it comes, as Read
    // would, filling the file list; unchecked when the window opens.
    QCheckBox* CheckLiveDecode;

    // State shared with the commands.
    SharedFlags flags;
    SignalLevels levels;
    DecodedFileList decoded;
    DecoderState decoderState;
    EncoderState encoderState;
    GridEdit gridEdit;
    std::uint8_t SpareSetting = 0;
    QString openDialogDir; // the Browse dialogs' initial directories, from the settings
    QString saveDialogDir;

    // The sound card, and the moment the current recording began.
    std::unique_ptr<TAudio> Audio1;
    QDateTime StartTime;
    // The first samples of a recorded buffer, as the trace draws them.
    using RecordedSamples = std::array<std::uint8_t, 32>;

    QtCommandWindow& commandWindow() { return window_; }
    // Beside the program, else in the user's configuration folder; empty when neither can be written.
    static QString SettingsFilePath();

    void EnableFileControls(bool enable);
    void EnableAudioControls(bool enable);

    // The event handlers.
    void FormShow();
    void FormDestroy();
    void Button2Click();
    void ButwriteClick();
    void ButDoadClick();
    void ButWavClick();
    void Button1Click();
    void ButDoneClick();
    void butcontClick();
    void DebugButClick();
    void ButAboutClick();
    void UpDownLevelClick();
    void TrackBar1Change();

    // The recorder panel and the events of Audio1.
    void ButRecordClick();
    void Button4Click();
    void ButPlayClick();
    void ButPlayBufClick();
    void Audio1Record(const RecordedSamples& LP);
    // The last history line of a recording that the robust decoder read incompletely as it came.
    static constexpr const char* ReadRecordingForMore =
        "Part of this tape was not read whole while it was recorded: press Read to read the recording with every "
        "finder.";
    void Audio1Played();
    // The desktop session or the program ends: the sound devices stop and a
    // recording is finished.
    void EndSession();
    // From now on a signal to end (SIGTERM, SIGHUP, SIGINT) runs EndSession
    // and closes the window; the desktop session's end runs EndSession.
    void InstallSessionEnd();
    // A signal to end has come: no box opens any more (see SessionEnd.h).
    bool endingBySignal() const { return endingBySignal_; }

    // Returns what to tell the user about bad lines, each replaced by its default; empty when none.
    std::string LoadSettings();
    void SaveSettings();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    friend class RunningCommand;
    void buildControls();
    void connectHandlers();
    void guarded(const std::function<void()>& handler);
    void setOuterWidth(int width);
    void CreateAudio();
    void DrawLatestTrace();
    // Decode while recording: set up with the recording, fed on the window's
    // thread what the sound service's thread queued, and finished once the
    // recorder has stopped (later, when the decoder is inside an event).
    void StartLiveReading(const std::string& recording);
    void FeedLiveReading();
    void FinishLiveReading();
    // Stop of a recording (and of its live reading): stopped names what
    // ended, as the status line and the history then say with the file kept.
    void StopRecording(const std::string& stopped);
    void SayRecordingStopped();
    void AddMemoLine(const std::string& line);

    // SettingsReceiver: the settings file's values as they are read.
    void wavName(const std::string& name) override;
    void fiadName(const std::string& name) override;
    void noiseLevel(std::uint8_t level, const std::string& shown) override;
    void spareSetting(std::uint8_t value) override;

    QtCommandWindow window_{*this};
    std::unique_ptr<sound::SoundService> soundService_;
    QtMessageHost messageHost_;
    std::mutex traceLock_; // trace_ and tracePending_, shared with the sound service's thread
    RecordedSamples trace_{};
    bool tracePending_ = false;
    std::unique_ptr<LiveReading> liveReading_;
    std::optional<std::string> recordingTo_; // the WAV file of the recording running ("": none kept); unset while none runs
    std::string recordingStopped_;           // said once its live reading has finished
    SampleQueue liveSamples_; // open while a live reading takes the recording, filled on the sound service's thread
    std::unique_ptr<SessionEnd> sessionEnd_;
    bool shown_ = false;
    bool endingBySignal_ = false;
    int runningCommands_ = 0;   // Read or Write running inside their handlers
    bool closeRequested_ = false; // a close came while one ran; done when it ends
};
