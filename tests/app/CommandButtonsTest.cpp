// The commands as the window's buttons start them: Read, Write and "-> DOAD"
// reach their commands, an input/output error of a command ends in the error
// box with the window usable again, the track bar redraws the monitor, and a
// close request during a debug-mode wait stops the Read and closes afterwards.

#include "../decoder/TapeImage.h"
#include "FileGrid.h"
#include "MonitorImage.h"
#include "WindowFixture.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <QTest>

namespace {

class CommandButtonsTest : public WindowFixture {
protected:
    // A recording of one clean tape file of three records, as "tape.wav".
    QString cleanTape() {
        TapeImage tape;
        tape.noise(2000, 4).tapeFile(PatternRecords(3)).noise(2000, 4);
        tape.writeWav(tempPath("tape.wav").toStdString());
        return tempPath("tape.wav");
    }
};

TEST_F(CommandButtonsTest, ReadWriteAndDoadRunFromTheirButtons) {
    TForm1& form = openWindow();
    form.EditWav->setText(cleanTape());
    form.gridEdit.EditRow = 1; // an edit of an earlier Read's rows
    form.gridEdit.EditText = "OLDEDIT";
    SeenMessageBox done;
    auto answer = AnswerMessageBox(done, QMessageBox::Ok);
    click(form.Button2);
    EXPECT_EQ(done.text, "Done");
    EXPECT_EQ(form.gridEdit.EditRow, 0);
    EXPECT_EQ(form.gridEdit.EditText, "");
    EXPECT_EQ(form.Sg1->cell(0, 1), "TiProg1");
    EXPECT_TRUE(QFileInfo::exists(tempPath("TiProg1")));
    EXPECT_TRUE(form.Button2->isEnabled());
    EXPECT_FALSE(form.ButDone->isEnabled());

    click(form.ButDoad);
    EXPECT_EQ(QFileInfo(tempPath("test.dsk")).size(), 360 * 256);

    SeenMessageBox missing;
    answer = AnswerMessageBox(missing, QMessageBox::Ok);
    form.EditFileName->setText("NoSuchFiad");
    click(form.Butwrite);
    EXPECT_EQ(missing.text, "File 'NoSuchFiad' does not exists!");
}

TEST_F(CommandButtonsTest, AnInputOutputErrorOfACommandIsShownAndTheWindowStaysUsable) {
    TForm1& form = openWindow();
    form.EditWav->setText(cleanTape());
    form.EditFileName->setText(tempPath("no-such-folder/TiProg"));
    SeenMessageBox box;
    auto answer = AnswerMessageBox(box, QMessageBox::Ok);
    click(form.Button2);
    ASSERT_TRUE(box.seen);
    EXPECT_EQ(box.icon, QMessageBox::Critical);
    EXPECT_EQ(box.title, "Error");
    EXPECT_TRUE(box.text.contains("no-such-folder")) << box.text.toStdString();
    EXPECT_TRUE(form.Button2->isEnabled());
    EXPECT_FALSE(form.ButDone->isEnabled());

    form.EditFileName->setText(tempPath("TiProg"));
    SeenMessageBox done;
    answer = AnswerMessageBox(done, QMessageBox::Ok);
    click(form.Button2);
    EXPECT_EQ(done.text, "Done");
}

TEST_F(CommandButtonsTest, TheStatusHistoryKeepsItsNewestLineInView) {
    TForm1& form = openWindow();
    for (int line = 1; line <= 30; ++line) form.commandWindow().addHistoryLine("line " + std::to_string(line));
    const QScrollBar* bar = form.ListBox1->verticalScrollBar();
    EXPECT_GT(bar->maximum(), 0);
    EXPECT_EQ(bar->value(), bar->maximum());
}

TEST_F(CommandButtonsTest, MovingTheTrackBarRedrawsTheMonitor) {
    TForm1& form = openWindow(); // noise level 20: thresholds 148 and 108
    form.decoderState.SampleCount = 5000;
    form.decoderState.SampleBuffer[33 + 10] = 200;
    form.TrackBar1->setValue(33);
    EXPECT_EQ(form.EdFilepos->text(), "5033");
    const QImage& image = form.Image1->image();
    EXPECT_EQ(image.pixel(10, 256 - 200), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(5, 256 - 148), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(66, 20), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(5, 20), qRgb(0, 0, 0));
}

TEST_F(CommandButtonsTest, AClosingRequestDuringADebugWaitStopsTheReadAndClosesAfterIt) {
    TForm1& form = openWindow();
    TapeImage tape;
    tape.noise(2000, 4).leader().count(3, 4).noise(2000, 4); // the count mismatch is a status
    tape.writeWav(tempPath("tape.wav").toStdString());
    form.EditWav->setText(tempPath("tape.wav"));
    click(form.DebugBut);

    bool closeIgnored = false;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (!form.butcont->isEnabled()) return; // not yet waiting for Continue
        closer.stop();
        form.close();
        closeIgnored = form.isVisible();
    });
    closer.start(5);
    SeenMessageBox end;
    const auto answer = AnswerMessageBox(end, QMessageBox::Ok);
    click(form.Button2);

    EXPECT_TRUE(closeIgnored);
    EXPECT_EQ(end.text, "User Break!");
    EXPECT_TRUE(form.flags.UserBreak);
    EXPECT_FALSE(form.ListBox1->findItems("- NUMBER OF RECORDS MISSMATCH (03<>04)", Qt::MatchExactly).isEmpty());
    QCoreApplication::processEvents(); // the close that waited for the command
    EXPECT_FALSE(form.isVisible());
}

} // namespace
