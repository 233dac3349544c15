// The recorder panel in the real window, on the real sound server: a tape
// written by Write is played while Record takes it back from the loopback,
// and Read of the recording gives the FIAD file that was written; the clock
// and the trace show the recording as it runs. Listen plays the decoder's
// block, Play of a missing file ends in the error box, the overwrite question
// and Stop while idle leave everything as it was, a recording that cannot
// start keeps the old file, and a signal to end finishes the recording; the
// Stop of a recording says where it was kept.
// With "Decode while recording" the tape file is listed as it ends, and the
// main Stop ends the recording with the decoding.

#include "FiadFixture.h"
#include "FileGrid.h"
#include "MonitorImage.h"
#include "TAudio.h"
#include "TPlayer.h"
#include "WavFile.h"
#include "WindowFixture.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <csignal>
#include <functional>

namespace {

class RecorderPanelTest : public WindowFixture {
protected:
    // The wide window, where the panel shows.
    TForm1& openPanel() {
        TForm1& form = openWindow();
        click(form.DebugBut);
        return form;
    }

    // Lets the window run until done() holds or the time is up.
    static bool waitUntil(const std::function<bool()>& done, int milliseconds) {
        for (int waited = 0; !done(); waited += 20) {
            if (waited >= milliseconds) return false;
            QTest::qWait(20);
        }
        return true;
    }

    static bool audioButtonsEnabled(TForm1& form) {
        return form.ButRecord->isEnabled() && form.ButPlay->isEnabled() && form.ButPlayBuf->isEnabled();
    }

    static bool audioButtonsDisabled(TForm1& form) {
        return !form.ButRecord->isEnabled() && !form.ButPlay->isEnabled() && !form.ButPlayBuf->isEnabled();
    }

    // Red pixels in the trace's columns: the 32-point trace was drawn.
    static bool traceDrawn(TForm1& form) {
        const QImage& image = form.Image1->image();
        for (int x = 1; x <= 96; ++x)
            for (int y = 0; y < image.height(); ++y)
                if (image.pixelColor(x, y) == QColor(255, 0, 0)) return true;
        return false;
    }

    // Write of the FIAD file in EditFileName into the WAV file in EditWav, answered Yes.
    void writeTape(TForm1& form) {
        SeenMessageBox question, done;
        auto answers = AnswerMessageBoxes({{&question, QMessageBox::Yes}, {&done, QMessageBox::Ok}});
        click(form.Butwrite);
        ASSERT_EQ(done.text, "Writing Done!");
    }

    // The panel with a low noise level (the recording begins with the
    // loopback's silence; the noise skip stops at once, wherever the latency
    // puts the leader) and recording.wav to record; the FIAD file
    // written/NAME (four records of the seed's data) put on tape.wav by its
    // Write; and a second window of the program, the deck, showing its
    // recorder panel with that tape to play.
    TForm1& openPanelAndDeck(TForm1& deck, const char* name, int seed) {
        writeSettings("record.wav\r\nTiProg\r\n5\r\n29\r\n");
        TForm1& form = openPanel();
        prepareDeck(form, deck, name, seed);
        form.EditWav->setText(tempPath("recording.wav"));
        return form;
    }
    void prepareDeck(TForm1& form, TForm1& deck, const char* name, int seed) {
        QDir().mkdir(tempPath("written"));
        WriteFiad(tempPath("written").toStdString() + "/", name, RecordData(4, seed), 4);
        form.EditFileName->setText(tempPath("written/") + name);
        form.EditWav->setText(tempPath("tape.wav"));
        writeTape(form);
        deck.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&deck));
        click(deck.DebugBut);
        deck.EditWav->setText(tempPath("tape.wav"));
    }

    static std::uint32_t LittleEndian32(const Bytes& bytes, std::size_t at) {
        return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | std::uint32_t(bytes[at + 3]) << 24;
    }

    static void expectFinishedWav(const std::string& path) {
        const Bytes wav = ReadAll(path);
        ASSERT_GE(wav.size(), 44u);
        EXPECT_EQ(LittleEndian32(wav, 4), wav.size() - 8);
        EXPECT_EQ(LittleEndian32(wav, 40), wav.size() - 44);
    }
};

// Record keeps the panel's buttons disabled until its Stop, so a second
// window of the program plays the tape, as a second computer would.
TEST_F(RecorderPanelTest, ATapePlayedIntoTheLoopbackIsRecordedAndReadBackUnchanged) {
    TForm1 deck;
    TForm1& form = openPanelAndDeck(deck, "BACK1", 3);
    ASSERT_FALSE(HasFatalFailure());
    click(form.ButRecord);
    ASSERT_TRUE(audioButtonsDisabled(form));
    click(deck.ButPlay);
    EXPECT_TRUE(audioButtonsDisabled(deck));
    const QString clockAtStart = form.LabCounter->text();
    ASSERT_TRUE(waitUntil([&] { return audioButtonsEnabled(deck); }, 60000)) << "playback did not end";
    EXPECT_NE(form.LabCounter->text(), clockAtStart);
    EXPECT_GE(form.LabCounter->width(), form.LabCounter->sizeHint().width()) << "the clock is cut";
    EXPECT_TRUE(traceDrawn(form));
    EXPECT_TRUE(audioButtonsDisabled(form));
    QTest::qWait(1000); // the loopback's latency: the trailer is still on its way
    click(form.Button4);
    EXPECT_TRUE(audioButtonsEnabled(form));
    EXPECT_EQ(form.Memo1->toPlainText(), "Memo1");
    const std::string kept = "Recording stopped; the recording is kept in '" + tempPath("recording.wav").toStdString() + "'";
    EXPECT_EQ(form.commandWindow().statusCaption(), kept);
    EXPECT_EQ(form.ListBox1->item(form.ListBox1->count() - 1)->text().toStdString(), kept);
    expectFinishedWav(tempPath("recording.wav").toStdString());

    click(form.DebugBut); // back to the narrow window: Read without single steps
    form.EditWav->setText(tempPath("recording.wav"));
    form.EditFileName->setText(tempPath("BACK"));
    SeenMessageBox done;
    auto answer = AnswerMessageBox(done, QMessageBox::Ok);
    click(form.Button2);
    EXPECT_EQ(done.text, "Done");
    EXPECT_EQ(ReadAll(tempPath("BACK1").toStdString()), ReadAll(tempPath("written/BACK1").toStdString()));
}

// With "Decode while recording" the tape file is listed, in the log and the
// file list, while the recording still runs, as Read lists it.
TEST_F(RecorderPanelTest, DecodeWhileRecordingListsTheTapeFileBeforeStop) {
    TForm1 deck;
    TForm1& form = openPanelAndDeck(deck, "LIVE1", 5);
    ASSERT_FALSE(HasFatalFailure());
    form.EditFileName->setText(tempPath("LIVE"));
    QTest::mouseClick(form.CheckLiveDecode, Qt::LeftButton, {}, QPoint(5, form.CheckLiveDecode->height() / 2));
    ASSERT_TRUE(form.CheckLiveDecode->isChecked());
    click(form.ButRecord);
    EXPECT_FALSE(form.CheckLiveDecode->isEnabled());
    EXPECT_FALSE(form.Button2->isEnabled());
    click(deck.ButPlay);
    // The wide window single-steps at each status line: Continue is pressed for it.
    const bool listed = waitUntil(
        [&] {
            if (form.butcont->isEnabled()) click(form.butcont);
            return form.Sg1->cell(0, 1) == "LIVE1";
        },
        60000);
    const bool stillRecording = audioButtonsDisabled(form);
    ASSERT_TRUE(waitUntil([&] { return audioButtonsEnabled(deck); }, 60000)) << "playback did not end";
    click(form.Button4);
    ASSERT_TRUE(listed) << form.commandWindow().statusCaption();
    EXPECT_TRUE(stillRecording);
    EXPECT_EQ(form.Sg1->cell(3, 1), "Ok");
    EXPECT_TRUE(form.Button2->isEnabled());
    EXPECT_TRUE(form.CheckLiveDecode->isEnabled());
    EXPECT_EQ(ReadAll(tempPath("LIVE1").toStdString()), ReadAll(tempPath("written/LIVE1").toStdString()));
    expectFinishedWav(tempPath("recording.wav").toStdString());
}

// The main Stop during "Decode while recording" (here inside the decoder's
// single-step wait) ends the recording with the decoding and says so, with
// the file kept; the window is then ready for the next command.
TEST_F(RecorderPanelTest, MainStopDuringALiveReadingStopsTheRecordingTooAndSaysSo) {
    TForm1& form = openPanel();
    form.EditWav->setText(tempPath("recording.wav"));
    form.EditFileName->setText(tempPath("LIVE"));
    form.CheckLiveDecode->setChecked(true);
    click(form.ButRecord);
    ASSERT_TRUE(waitUntil([&] { return traceDrawn(form); }, 10000)) << "no buffer was recorded";
    waitUntil([&] { return form.butcont->isEnabled(); }, 3000);
    ASSERT_TRUE(form.ButDone->isEnabled());
    click(form.ButDone);
    ASSERT_TRUE(waitUntil([&] { return audioButtonsEnabled(form) && form.Button2->isEnabled(); }, 10000))
        << "the recording or its decoding went on: " << form.commandWindow().statusCaption();
    const std::string said = "Decoding and recording stopped; the recording is kept in '" +
                             tempPath("recording.wav").toStdString() + "'";
    EXPECT_EQ(form.commandWindow().statusCaption(), said);
    bool logged = false;
    for (int i = 0; i < form.ListBox1->count(); ++i) logged |= form.ListBox1->item(i)->text().toStdString() == said;
    EXPECT_TRUE(logged);
    EXPECT_FALSE(form.ButDone->isEnabled());
    EXPECT_TRUE(form.CheckLiveDecode->isEnabled());
    expectFinishedWav(tempPath("recording.wav").toStdString());
    // The next Stop of the panel finds nothing recording and says nothing more.
    click(form.Button4);
    EXPECT_EQ(form.commandWindow().statusCaption(), said);
}

TEST_F(RecorderPanelTest, ListenBeforeAnyReadPlaysTheZeroBlock) {
    TForm1& form = openPanel();
    click(form.ButPlayBuf);
    EXPECT_TRUE(audioButtonsDisabled(form));
    ASSERT_TRUE(waitUntil([&] { return audioButtonsEnabled(form); }, 30000)) << "playback did not end";
    EXPECT_EQ(ReadAll(tempPath("PLAY.TMP").toStdString()), Bytes(100000, 0));
}

TEST_F(RecorderPanelTest, ASignalToEndFinishesTheRecording) {
    TForm1& form = openPanel();
    form.InstallSessionEnd();
    form.EditWav->setText(tempPath("recording.wav"));
    click(form.ButRecord);
    ASSERT_TRUE(waitUntil([&] { return traceDrawn(form); }, 10000)) << "no buffer was recorded";
    std::raise(SIGTERM);
    ASSERT_TRUE(waitUntil([&] { return !form.isVisible(); }, 10000)) << "the window did not close";
    expectFinishedWav(tempPath("recording.wav").toStdString());
    EXPECT_GT(QFileInfo(tempPath("recording.wav")).size(), 44);
}

// Without a sound server too: none of these reach a device.
class RecorderPanelWithoutSound : public RecorderPanelTest {};

TEST_F(RecorderPanelWithoutSound, PlayOfAMissingFileShowsTheErrorAndWaitsForStop) {
    TForm1& form = openPanel();
    form.EditWav->setText(tempPath("missing.wav"));
    SeenMessageBox error;
    auto answer = AnswerMessageBox(error, QMessageBox::Ok);
    click(form.ButPlay);
    EXPECT_EQ(error.title, "Error");
    EXPECT_TRUE(error.text.contains("missing.wav")) << error.text.toStdString();
    EXPECT_TRUE(audioButtonsDisabled(form));
    click(form.Button4);
    EXPECT_TRUE(audioButtonsEnabled(form));
}

// A rate the player's 16 bits cannot hold is refused with its reason, never
// played at another rate.
TEST_F(RecorderPanelWithoutSound, PlayOfAFileThePlayerCannotTakeShowsTheReason) {
    TForm1& form = openPanel();
    Bytes file(wav::TapeHeaderTemplate.begin(), wav::TapeHeaderTemplate.end());
    file[24] = 0x00; // 96000 = 0x17700
    file[25] = 0x77;
    file[26] = 0x01;
    file.resize(44 + 62, 128);
    WriteAll(tempPath("fast.wav").toStdString(), file);
    form.EditWav->setText(tempPath("fast.wav"));
    SeenMessageBox error;
    auto answer = AnswerMessageBox(error, QMessageBox::Ok);
    click(form.ButPlay);
    EXPECT_EQ(error.title, "Error");
    EXPECT_EQ(error.text, "I/O error: cannot play '" + tempPath("fast.wav") +
                              "': 96000 samples per second (the player plays up to 65535)");
    EXPECT_EQ(form.Audio1->Player().SampleRate(), 44100);
    EXPECT_FALSE(form.Audio1->Player().IsOpen);
}

TEST_F(RecorderPanelWithoutSound, OverwriteQuestionNamesTheFileAndNoChangesNothing) {
    TForm1& form = openPanel();
    WriteAll(tempPath("old.wav").toStdString(), Bytes{1, 2, 3});
    form.EditWav->setText(tempPath("old.wav"));
    SeenMessageBox question;
    auto answer = AnswerMessageBox(question, QMessageBox::No);
    click(form.ButRecord);
    EXPECT_EQ(question.text, "Overwrite the File \"" + tempPath("old.wav") + "\" ?");
    EXPECT_TRUE(audioButtonsEnabled(form));
    EXPECT_EQ(ReadAll(tempPath("old.wav").toStdString()), (Bytes{1, 2, 3}));
}

TEST_F(RecorderPanelWithoutSound, StopWhileIdleOnlyEnablesTheButtons) {
    TForm1& form = openPanel();
    click(form.Button4);
    EXPECT_TRUE(audioButtonsEnabled(form));
    EXPECT_EQ(form.Memo1->toPlainText(), "Memo1");
}

TEST_F(RecorderPanelWithoutSound, ARecorderThatCannotStartSaysWhyInTheMemo) {
    TForm1& form = openPanel();
    form.Audio1->SetAudioDeviceID(9); // no machine here has ten input devices
    form.EditWav->setText(tempPath("recording.wav"));
    click(form.ButRecord);
    EXPECT_TRUE(form.Memo1->toPlainText().startsWith("Memo1\nCould not open the input device for recording: "))
        << form.Memo1->toPlainText().toStdString();
    EXPECT_TRUE(audioButtonsDisabled(form));
    click(form.Button4);
    EXPECT_TRUE(audioButtonsEnabled(form));
    // A recording that never started makes no file, and leaves no temporary one.
    EXPECT_FALSE(std::filesystem::exists(tempPath("recording.wav").toStdString()));
    for (const auto& entry : std::filesystem::directory_iterator(tempPath(".").toStdString()))
        EXPECT_EQ(entry.path().filename().string().find("recording.wav"), std::string::npos) << entry.path();

    // Over an old recording, the overwrite question answered Yes: the old file stays as it was.
    const Bytes old(9 * 44100, 0x80);
    WriteAll(tempPath("old.wav").toStdString(), old);
    form.EditWav->setText(tempPath("old.wav"));
    SeenMessageBox question;
    auto answer = AnswerMessageBox(question, QMessageBox::Yes);
    click(form.ButRecord);
    EXPECT_EQ(question.text, "Overwrite the File \"" + tempPath("old.wav") + "\" ?");
    click(form.Button4);
    EXPECT_TRUE(audioButtonsEnabled(form));
    EXPECT_EQ(ReadAll(tempPath("old.wav").toStdString()), old);
    for (const auto& entry : std::filesystem::directory_iterator(tempPath(".").toStdString()))
        EXPECT_EQ(entry.path().filename().string().find(".old.wav"), std::string::npos) << entry.path();
}

} // namespace
