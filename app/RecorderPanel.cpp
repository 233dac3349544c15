// The recorder panel of the wide window: Record, the panel's Stop, Play and
// Listen drive Audio1; the recorder's buffers show as a running clock and a
// short trace, and the end of playback frees the buttons again. A recorded
// buffer is reported on the sound service's thread: its first samples are
// copied there and drawn later on the window's thread, and only the latest
// buffer is drawn when several arrive while the window is busy. With
// "Decode while recording" every buffer is also queued there and fed on the
// window's thread to a live reading, which logs and lists each tape file as
// Read does, as soon as it ends; the main Stop then ends the recording too.
// Every Stop of a recording says in the status line and the history where
// the recording was kept.

#include "TForm1.h"

#include "BinaryFile.h"
#include "LiveReading.h"
#include "MonitorImage.h"
#include "RunningCommand.h"
#include "SessionEnd.h"
#include "TAudio.h"
#include "TPlayer.h"
#include "TRecorder.h"
#include "TapeRate.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QTimer>

#include <algorithm>
#include <utility>

void TForm1::CreateAudio() {
    Audio1 = std::make_unique<TAudio>(*soundService_, messageHost_);
    Audio1->Player().SetSampleRate(TapeRate);
    Audio1->Recorder().SetSampleRate(TapeRate);
    Audio1->Recorder().SetTrigLevel(0);
    Audio1->Recorder().SetTriggered(false);
    Audio1->OnRecord = [this](TRecorder*, std::uint8_t* LP, std::uint8_t*, std::uint16_t BufferSize) {
        RecordedSamples samples;
        samples.fill(levels.CenterLevel);
        std::copy_n(LP, std::min<std::size_t>(samples.size(), BufferSize), samples.begin());
        if (liveSamples_.push(LP, BufferSize))
            QMetaObject::invokeMethod(this, [this] { guarded([this] { FeedLiveReading(); }); }, Qt::QueuedConnection);
        std::lock_guard lock(traceLock_);
        trace_ = samples;
        if (tracePending_) return;
        tracePending_ = true;
        QMetaObject::invokeMethod(this, [this] { guarded([this] { DrawLatestTrace(); }); }, Qt::QueuedConnection);
    };
    Audio1->OnPlayed = [this](TPlayer*) { guarded([this] { Audio1Played(); }); };
    Audio1->OnError = [this](const std::string& text) { AddMemoLine(text); };
}

void TForm1::DrawLatestTrace() {
    RecordedSamples samples;
    {
        std::lock_guard lock(traceLock_);
        samples = trace_;
        tracePending_ = false;
    }
    Audio1Record(samples);
}

void TForm1::AddMemoLine(const std::string& line) { Memo1->appendPlainText(QString::fromStdString(line)); }

void TForm1::ButRecordClick() {
    const std::string name = EditWav->text().toStdString();
    if (FileExists(name) && !window_.askYesNo("Overwrite the File \"" + name + "\" ?")) return;
    EnableAudioControls(false);
    StartTime = QDateTime::currentDateTime();
    Audio1->Recorder().SetTriggered(false);
    Audio1->Recorder().RecordToFile(name, nullptr, nullptr);
    if (CheckLiveDecode->isChecked()) StartLiveReading(name);
    if (!Audio1->Recorder().Start()) {
        AddMemoLine(Audio1->ErrorText);
        FinishLiveReading();
        return;
    }
    recordingTo_ = name;
}

void TForm1::StartLiveReading(const std::string& recording) {
    ResetGridEdit(gridEdit);
    liveReading_ = std::make_unique<LiveReading>(window_, levels, decoded, EditFileName->text().toStdString(),
                                                 recording, !CheckRobust->isChecked(), nullptr);
    liveSamples_.open();
}

void TForm1::FeedLiveReading() {
    std::vector<std::uint8_t> samples;
    liveSamples_.take(samples);
    if (!liveReading_ || samples.empty()) return;
    RunningCommand running(*this);
    liveReading_->feed(samples.data(), samples.size());
}

void TForm1::FinishLiveReading() {
    if (!liveReading_) return SayRecordingStopped();
    liveSamples_.close();
    if (liveReading_->busy()) {
        // Stop came from inside the decoding (its wait for Continue, say): it ends once that has returned.
        QTimer::singleShot(50, this, [this] { guarded([this] { FinishLiveReading(); }); });
        return;
    }
    FeedLiveReading();
    RunningCommand running(*this);
    liveReading_->finish();
    SayRecordingStopped();
    if (liveReading_->wantsWholeRead()) window_.addHistoryLine(ReadRecordingForMore);
    liveReading_.reset();
}

void TForm1::SayRecordingStopped() {
    if (recordingStopped_.empty()) return;
    window_.setStatusCaption(recordingStopped_);
    window_.addHistoryLine(recordingStopped_);
    recordingStopped_.clear();
}

void TForm1::Audio1Record(const RecordedSamples& LP) {
    // The time since the start as a time of day, in the system's long format
    // without its time zone.
    const QString format = QLocale::system().timeFormat(QLocale::LongFormat).remove('t').trimmed();
    LabCounter->setText(QTime(0, 0).addMSecs(StartTime.msecsTo(QDateTime::currentDateTime())).toString(format));
    // The label grows with its text, as the form's labels do.
    LabCounter->resize(std::max(LabCounter->width(), LabCounter->sizeHint().width()), LabCounter->height());
    MonitorCanvas& canvas = Image1->canvas();
    canvas.fillAll();
    const int center = levels.CenterLevel;
    canvas.drawLine(0, center, canvas.width(), center);
    int x = 0, y = center;
    for (int i = 1; i <= static_cast<int>(LP.size()); ++i) {
        canvas.drawLine(x, y, 3 * i, LP[i - 1]);
        x = 3 * i;
        y = LP[i - 1];
    }
    canvas.repaint();
}

void TForm1::Button4Click() { StopRecording("Recording"); }

void TForm1::StopRecording(const std::string& stopped) {
    Audio1->Player().Stop();
    const std::optional<std::string> recording = std::exchange(recordingTo_, std::nullopt);
    if (!Audio1->Recorder().Stop()) AddMemoLine(Audio1->ErrorText);
    if (recording)
        recordingStopped_ = stopped + " stopped; " +
                            (recording->empty() ? std::string("nothing was kept: no WAV file name was given")
                                                : "the recording is kept in '" + *recording + "'");
    EnableAudioControls(true);
    FinishLiveReading();
}

void TForm1::ButPlayClick() {
    EnableAudioControls(false);
    Audio1->Player().PlayFile(EditWav->text().toStdString(), 0);
}

void TForm1::ButPlayBufClick() {
    EnableAudioControls(false);
    // SampleBuffer counts its samples from 1.
    const TStream stream(decoderState.SampleBuffer.begin() + 1, decoderState.SampleBuffer.end());
    Audio1->Player().PlayStream(&stream, &stream, 0);
}

void TForm1::Audio1Played() { EnableAudioControls(true); }

void TForm1::EndSession() { Audio1->Shutdown(); }

void TForm1::InstallSessionEnd() {
    sessionEnd_ = std::make_unique<SessionEnd>(
        [this] {
            endingBySignal_ = true;
            EndSession();
            // A box open now holds its own event loop, perhaps inside the start
            // before the program's loop runs: it ends first, and the window
            // closes from the loop that runs when the box has returned.
            CloseOpenBoxes();
            QMetaObject::invokeMethod(this, [this] { close(); }, Qt::QueuedConnection);
        },
        [this] { EndSession(); });
}
