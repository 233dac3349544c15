// The main window as a user meets it: the controls at their places, the start
// state, the debug toggle, Stop and Continue, the control groups, both Browse
// dialogs, About, an error escaping a handler, and closing.

#include "AboutText.h"
#include "FileGrid.h"
#include "LevelUpDown.h"
#include "MonitorImage.h"
#include "WindowFixture.h"

#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QTest>

namespace {

struct Placed {
    const char* name;
    int left, top, width, height;
    const char* text; // caption or initial text; nullptr where there is none
};

// Labels may grow to fit their caption; every other control has its design size.
const Placed Controls[] = {
    {"LabStatus", 64, 92, 34, 13, "Ready."},     {"Label1", 8, 36, 42, 13, "FIAD Fn:"},
    {"Label2", 8, 92, 33, 13, "Status:"},        {"Label3", 8, 13, 23, 13, "Wav"},
    {"Label4", 329, 92, 59, 13, "Noise Level:"}, {"Image1", 510, 72, 297, 256, nullptr},
    {"Label5", 568, 48, 56, 13, "FilePosition:"}, {"Label6", 17, 424, 68, 13, "Status History:"},
    {"Label7", 810, 322, 18, 13, "255"},         {"Label8", 816, 64, 6, 13, "0"},
    {"LabCounter", 592, 504, 27, 13, "00:00"},   {"Label10", 8, 59, 49, 13, "DOAD Fn:"},
    {"Button2", 17, 376, 57, 25, "Read"},        {"EditFileName", 64, 32, 305, 21, "TiProg"},
    {"EditWav", 64, 8, 305, 21, "record.wav"},   {"ButWav", 376, 7, 75, 25, "Browse"},
    {"Button1", 376, 32, 75, 25, "Browse"},      {"Sg1", 17, 120, 425, 249, nullptr},
    {"ButDone", 145, 376, 57, 25, "Stop"},       {"UpDownLevel", 425, 86, 16, 24, nullptr},
    {"EditLevel", 393, 86, 33, 24, "020"},       {"ButAbout", 385, 376, 57, 25, "About"},
    {"butcont", 512, 8, 75, 25, "Continue"},     {"TrackBar1", 510, 336, 297, 41, nullptr},
    {"Butwrite", 81, 376, 57, 25, "Write"},      {"ListBox1", 17, 448, 425, 73, nullptr},
    {"DebugBut", 265, 376, 115, 25, "Recorder / Debugger"}, {"ButRecord", 512, 424, 75, 25, "Record"},
    {"Memo1", 592, 424, 225, 73, "Memo1"},       {"ButPlay", 512, 448, 75, 25, "Play"},
    {"ButPlayBuf", 592, 8, 73, 25, "Listen"},    {"Button4", 512, 472, 75, 25, "Stop"},
    {"EdFilepos", 630, 44, 89, 21, "0"},         {"ButDoad", 209, 376, 49, 25, "-> DOAD"},
    {"eddoad", 64, 56, 305, 21, "test.dsk"},
};

QString TextOf(QWidget* control) {
    if (auto* label = qobject_cast<QLabel*>(control)) return label->text();
    if (auto* button = qobject_cast<QPushButton*>(control)) return button->text();
    if (auto* edit = qobject_cast<QLineEdit*>(control)) return edit->text();
    if (auto* memo = qobject_cast<QPlainTextEdit*>(control)) return memo->toPlainText();
    return {};
}

QPoint CentredLeftTop(const QWidget& window) {
    const QRect desktop = window.screen()->geometry();
    return {desktop.x() + (desktop.width() - window.frameGeometry().width()) / 2,
            desktop.y() + (desktop.height() - window.frameGeometry().height()) / 2};
}

class MainWindowTest : public WindowFixture {};

// Every control at its design place and size; the status label, whose text
// changes, only where it may be (textsToo: every caption and initial text as designed).
void ExpectDesignPlaces(TForm1& form, bool textsToo) {
    for (const Placed& control : Controls) {
        SCOPED_TRACE(control.name);
        auto* widget = form.findChild<QWidget*>(control.name);
        ASSERT_NE(widget, nullptr);
        EXPECT_EQ(widget->pos(), QPoint(control.left, control.top));
        if (qobject_cast<QLabel*>(widget)) {
            EXPECT_GE(widget->width(), control.width);
            EXPECT_EQ(widget->height(), control.height);
        } else {
            EXPECT_EQ(widget->size(), QSize(control.width, control.height));
        }
        if (control.text && (textsToo || widget != form.LabStatus)) {
            EXPECT_EQ(TextOf(widget), control.text);
        }
    }
}

TEST_F(MainWindowTest, ControlsStandAtTheirDesignPlacesWithTheirTexts) {
    TForm1& form = openWindow();
    ExpectDesignPlaces(form, true);
    EXPECT_FALSE(form.EditLevel->isEnabled());
    EXPECT_EQ(form.EditLevel->font().pixelSize(), 13);
    EXPECT_TRUE(form.EdFilepos->isReadOnly());
    EXPECT_EQ(form.TrackBar1->maximum(), 100000 - 297);
    EXPECT_EQ(form.TrackBar1->singleStep(), 100);
    EXPECT_EQ(form.TrackBar1->pageStep(), 1);
    EXPECT_EQ(form.TrackBar1->tickPosition(), QSlider::TicksBelow);
    EXPECT_EQ(form.Sg1->columnCount(), 4);
    EXPECT_EQ(form.Sg1->gridRowCount(), 2);
    const int widths[] = {104, 64, 64, 187};
    for (int col = 0; col < 4; ++col) EXPECT_EQ(form.Sg1->columnWidth(col), widths[col]);
    EXPECT_EQ(form.Sg1->rowHeight(0), 24);
    EXPECT_EQ(form.Sg1->selectionMode(), QAbstractItemView::SingleSelection);
    EXPECT_EQ(form.ListBox1->count(), 0);
}

TEST_F(MainWindowTest, OpensNarrowAndCentredWithStopAndContinueDisabled) {
    TForm1& form = openWindow();
    EXPECT_FALSE(startBox.seen);
    EXPECT_EQ(form.frameGeometry().width(), 515);
    EXPECT_EQ(form.height(), 548);
    EXPECT_EQ(form.frameGeometry().topLeft(), CentredLeftTop(form));
    EXPECT_EQ(form.windowTitle(), "Lorvenix V3.1 - TI-99/4A cassette tool");
    EXPECT_FALSE(form.flags.DebugMode);
    EXPECT_FALSE(form.ButDone->isEnabled());
    EXPECT_FALSE(form.butcont->isEnabled());
    for (QWidget* control : {static_cast<QWidget*>(form.Button2), static_cast<QWidget*>(form.Butwrite),
                             static_cast<QWidget*>(form.ButWav), static_cast<QWidget*>(form.Button1),
                             static_cast<QWidget*>(form.EditWav), static_cast<QWidget*>(form.EditFileName),
                             static_cast<QWidget*>(form.UpDownLevel), static_cast<QWidget*>(form.Sg1)})
        EXPECT_TRUE(control->isEnabled()) << control->objectName().toStdString();
    const char* titles[] = {"FileName", "Records", "Length", "Status"};
    for (int col = 0; col < 4; ++col) EXPECT_EQ(form.Sg1->cell(col, 0), titles[col]);
    EXPECT_EQ(form.levels.CenterLevel, 128);
    EXPECT_TRUE(form.decoded.FiadPath.empty());
    // The narrow window shows only what lies left of the panel; the monitor is filled black.
    EXPECT_TRUE(form.Button2->isVisible());
    EXPECT_FALSE(form.Image1->isVisible());
    EXPECT_FALSE(form.butcont->isVisible());
    EXPECT_EQ(form.Image1->image().pixel(150, 100), qRgb(0, 0, 0));
}

TEST_F(MainWindowTest, RecorderDebuggerWidensAndNarrowsAroundTheSameCentre) {
    TForm1& form = openWindow();
    const QPoint start = form.frameGeometry().topLeft();
    click(form.DebugBut);
    EXPECT_TRUE(form.flags.DebugMode);
    EXPECT_EQ(form.frameGeometry().width(), 835);
    EXPECT_EQ(form.frameGeometry().topLeft(), start - QPoint(160, 0));
    EXPECT_TRUE(form.Image1->isVisible());
    EXPECT_TRUE(form.Memo1->isVisible());
    click(form.DebugBut);
    EXPECT_FALSE(form.flags.DebugMode);
    EXPECT_EQ(form.frameGeometry().width(), 515);
    EXPECT_EQ(form.frameGeometry().topLeft(), start);
    EXPECT_FALSE(form.Image1->isVisible());
}

TEST_F(MainWindowTest, StopAndContinueSetTheirFlagsOnlyWhileEnabled) {
    TForm1& form = openWindow();
    click(form.ButDone); // disabled while idle
    EXPECT_FALSE(form.flags.UserBreak);
    form.commandWindow().enableFileControls(false);
    form.flags.FileOk = true;
    click(form.ButDone);
    EXPECT_FALSE(form.flags.FileOk);
    EXPECT_TRUE(form.flags.UserBreak);
    EXPECT_TRUE(form.flags.EndOfTape);
    EXPECT_TRUE(form.flags.ContinuePressed);

    form.flags.ContinuePressed = false;
    click(form.butcont);
    EXPECT_FALSE(form.flags.ContinuePressed);
    form.commandWindow().setContinueEnabled(true);
    click(form.DebugBut); // Continue sits on the wide panel
    click(form.butcont);
    EXPECT_TRUE(form.flags.ContinuePressed);
}

TEST_F(MainWindowTest, ControlGroupsSwitchExactlyTheirControls) {
    TForm1& form = openWindow();
    form.EnableFileControls(false);
    for (QWidget* control : {static_cast<QWidget*>(form.Button2), static_cast<QWidget*>(form.Butwrite),
                             static_cast<QWidget*>(form.ButWav), static_cast<QWidget*>(form.Button1),
                             static_cast<QWidget*>(form.EditWav), static_cast<QWidget*>(form.EditFileName),
                             static_cast<QWidget*>(form.UpDownLevel), static_cast<QWidget*>(form.Sg1)})
        EXPECT_FALSE(control->isEnabled()) << control->objectName().toStdString();
    EXPECT_TRUE(form.ButDone->isEnabled());
    for (QWidget* control : {static_cast<QWidget*>(form.ButDoad), static_cast<QWidget*>(form.eddoad),
                             static_cast<QWidget*>(form.DebugBut), static_cast<QWidget*>(form.ButAbout),
                             static_cast<QWidget*>(form.TrackBar1), static_cast<QWidget*>(form.ButRecord)})
        EXPECT_TRUE(control->isEnabled()) << control->objectName().toStdString();

    form.EnableAudioControls(false);
    EXPECT_FALSE(form.ButPlayBuf->isEnabled());
    EXPECT_FALSE(form.ButPlay->isEnabled());
    EXPECT_FALSE(form.ButRecord->isEnabled());
    EXPECT_TRUE(form.Button4->isEnabled());
    form.EnableAudioControls(true);
    EXPECT_TRUE(form.ButRecord->isEnabled());
}

TEST_F(MainWindowTest, BrowseCancelledLeavesTheFieldsAndConfirmedTakesTheFullName) {
    TForm1& form = openWindow();
    auto cancel = AnswerFileDialog({});
    click(form.ButWav);
    EXPECT_TRUE(cancel->answered());
    EXPECT_EQ(form.EditWav->text(), "record.wav");
    cancel = AnswerFileDialog({});
    click(form.Button1);
    EXPECT_EQ(form.EditFileName->text(), "TiProg");

    QFileDialog::AcceptMode openMode{}, saveMode{};
    QString openFilter = "unset";
    auto confirm = AnswerFileDialog("tape.wav", [&](QFileDialog& dialog) {
        openMode = dialog.acceptMode();
        openFilter = dialog.nameFilters().join(";");
    });
    click(form.ButWav);
    EXPECT_TRUE(confirm->answered());
    EXPECT_EQ(openMode, QFileDialog::AcceptOpen);
    EXPECT_EQ(openFilter, "All Files (*)");
    EXPECT_EQ(form.EditWav->text(), tempPath("tape.wav"));
    confirm = AnswerFileDialog("Game", [&](QFileDialog& dialog) { saveMode = dialog.acceptMode(); });
    click(form.Button1);
    EXPECT_EQ(saveMode, QFileDialog::AcceptSave);
    EXPECT_EQ(form.EditFileName->text(), tempPath("Game")); // no extension added
}

TEST_F(MainWindowTest, AboutShowsTheFiveLines) {
    TForm1& form = openWindow();
    SeenMessageBox box;
    const auto answer = AnswerMessageBox(box, QMessageBox::Ok);
    click(form.ButAbout);
    ASSERT_TRUE(box.seen);
    EXPECT_EQ(box.text, QString::fromStdString(AboutText(BugReportAddress)));
}

TEST(AboutText, FiveLinesWithTheAddressOfTheBuildOrNone) {
    EXPECT_EQ(AboutText("errors@example.org"), "Lorvenix V3.1\r\n-----------------------------\r\n\r\n"
                                               "Written by the Lorvenix developers\r\n"
                                               "Please report errors to errors@example.org");
    EXPECT_EQ(AboutText(""), "Lorvenix V3.1\r\n-----------------------------\r\n\r\n"
                             "Written by the Lorvenix developers\r\n"
                             "Please report errors to whoever gave you this copy of Lorvenix");
}

TEST_F(MainWindowTest, AnErrorInAHandlerIsShownAndTheWindowGoesOn) {
    writeSettings("record.wav\r\nTiProg\r\n127\r\n29\r\n");
    TForm1& form = openWindow();
    SeenMessageBox box;
    auto answer = AnswerMessageBox(box, QMessageBox::Ok);
    click(form.UpDownLevel->upButton()); // 128: the upper threshold leaves 0..255
    ASSERT_TRUE(box.seen);
    EXPECT_EQ(box.icon, QMessageBox::Critical);
    EXPECT_EQ(box.title, "Error");
    EXPECT_EQ(box.text, "Range check error");
    EXPECT_EQ(form.levels.NoiseLevel, 128);
    EXPECT_EQ(form.EditLevel->text(), "127");

    box = {};
    answer = AnswerMessageBox(box, QMessageBox::Ok);
    click(form.UpDownLevel->downButton());
    EXPECT_FALSE(box.seen);
    EXPECT_EQ(form.EditLevel->text(), "127");
    EXPECT_EQ(form.levels.UpperLevel, 255);
    EXPECT_EQ(form.levels.LowerLevel, 1);
}

TEST_F(MainWindowTest, EnterOpensTheCellEditorWhoseTextReachesTheStoredEdit) {
    TForm1& form = openWindow();
    form.Sg1->setFocus();
    form.Sg1->setCurrentGridCell(0, 1);
    std::string keys; // what reaches Sg1KeyPress, each key once
    form.Sg1->onKeyPress = [&keys, forward = form.Sg1->onKeyPress](char key) {
        keys += key;
        forward(key);
    };
    QTest::keyClick(form.Sg1, Qt::Key_Return);
    ASSERT_TRUE(form.Sg1->editing());
    auto* editor = form.Sg1->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, "GAME");
    EXPECT_EQ(form.gridEdit.EditText, "GAME");
    EXPECT_EQ(form.gridEdit.EditRow, 1);
    EXPECT_EQ(form.gridEdit.EditCol, 0);
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents(); // the editor closes through a queued call
    EXPECT_FALSE(form.Sg1->editing());
    EXPECT_EQ(form.Sg1->cell(0, 1), "GAME");
    EXPECT_EQ(keys, "\rGAME\r");
}

TEST_F(MainWindowTest, OnlyTheNameColumnCanBeSelected) {
    TForm1& form = openWindow();
    form.Sg1->setCurrentGridCell(0, 1);
    const QRect cell = form.Sg1->visualRect(form.Sg1->model()->index(0, 2));
    QTest::mouseClick(form.Sg1->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(form.Sg1->currentColumn(), 0);
    QTest::mouseDClick(form.Sg1->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_FALSE(form.Sg1->editing());
}

// A status longer than its room is cut in the middle before "Noise Level:",
// whole in its text and tooltip; the other controls stay as they stand.
TEST_F(MainWindowTest, ALongStatusIsCutWithinItsRoomAndShownWholeInItsTooltip) {
    TForm1& form = openWindow();
    const QRect noiseCaption = form.Label4->geometry().united(form.EditLevel->geometry());
    const QImage before = form.grab(noiseCaption).toImage();
    const std::string text = "Settings will not be kept: neither /home/someone/programs/lorvenix/build/bin nor "
                             "/home/someone/.config/lorvenix can be written.";
    form.commandWindow().setStatusCaption(text);
    EXPECT_EQ(form.commandWindow().statusCaption(), text);
    EXPECT_EQ(form.LabStatus->toolTip().toStdString(), text);
    EXPECT_TRUE(form.LabStatus->isCut());
    EXPECT_LT(form.LabStatus->geometry().right(), form.Label4->x());
    EXPECT_GT(form.LabStatus->width(), 200) << "it takes the room there is";
    EXPECT_EQ(form.grab(noiseCaption).toImage(), before) << "the status runs over the noise level";
    ExpectDesignPlaces(form, false);

    form.commandWindow().setStatusCaption("Done");
    EXPECT_FALSE(form.LabStatus->isCut());
    EXPECT_TRUE(form.LabStatus->toolTip().isEmpty());
    EXPECT_GE(form.LabStatus->width(), form.LabStatus->sizeHint().width());
}

TEST_F(MainWindowTest, ClosingSavesTheSettingsAndAnUnwritableFileIsReported) {
    TForm1& form = openWindow();
    form.EditWav->setText("new.wav");
    removeSettings();
    ASSERT_TRUE(QDir().mkdir(TForm1::SettingsFilePath())); // a folder cannot be written as a file
    SeenMessageBox box;
    const auto answer = AnswerMessageBox(box, QMessageBox::Ok);
    destroyWindow();
    ASSERT_TRUE(box.seen);
    EXPECT_EQ(box.icon, QMessageBox::Critical);
    EXPECT_TRUE(box.text.contains("lorvenix.ini")) << box.text.toStdString();
}

} // namespace
