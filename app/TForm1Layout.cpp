// Builds the controls of the main window with their design values: name,
// position and size within the client area, caption or initial text.

#include "ElidedLabel.h"
#include "FileGrid.h"
#include "LevelUpDown.h"
#include "MonitorImage.h"
#include "TForm1.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>

#include <algorithm>

namespace {

template <class Control>
Control* Place(Control* control, const char* name, int left, int top, int width, int height) {
    control->setObjectName(name);
    control->setGeometry(left, top, width, height);
    return control;
}

// Labels grow to fit their caption, whatever the font's width.
QLabel* Label(QWidget* form, const char* name, int left, int top, int width, const char* caption) {
    QLabel* label = Place(new QLabel(caption, form), name, left, top, width, 13);
    label->resize(std::max(width, label->sizeHint().width()), 13);
    return label;
}

QPushButton* Button(QWidget* form, const char* name, int left, int top, int width, const char* caption) {
    return Place(new QPushButton(caption, form), name, left, top, width, 25);
}

QLineEdit* Edit(QWidget* form, const char* name, int left, int top, int width, int height, const char* text) {
    return Place(new QLineEdit(text, form), name, left, top, width, height);
}

} // namespace

void TForm1::buildControls() {
    // The design font, or the nearest of similar width where it is missing.
    QFont font = this->font();
    font.setFamilies({"MS Sans Serif", "Microsoft Sans Serif", "Liberation Sans", "Arial", "DejaVu Sans Condensed"});
    font.setPixelSize(11);
    setFont(font);

    LabStatus = Place(new ElidedLabel("Ready.", this), "LabStatus", 64, 92, 34, 13);
    Label1 = Label(this, "Label1", 8, 36, 42, "FIAD Fn:");
    Label2 = Label(this, "Label2", 8, 92, 33, "Status:");
    Label3 = Label(this, "Label3", 8, 13, 23, "Wav");
    Label4 = Label(this, "Label4", 329, 92, 59, "Noise Level:");
    Image1 = Place(new MonitorImage(this, 297, 256), "Image1", 510, 72, 297, 256);
    Label5 = Label(this, "Label5", 568, 48, 56, "FilePosition:");
    Label6 = Label(this, "Label6", 17, 424, 68, "Status History:");
    Label7 = Label(this, "Label7", 810, 322, 18, "255");
    Label8 = Label(this, "Label8", 816, 64, 6, "0");
    LabCounter = Label(this, "LabCounter", 592, 504, 27, "00:00");
    Label10 = Label(this, "Label10", 8, 59, 49, "DOAD Fn:");
    Button2 = Button(this, "Button2", 17, 376, 57, "Read");
    EditFileName = Edit(this, "EditFileName", 64, 32, 305, 21, "TiProg");
    EditWav = Edit(this, "EditWav", 64, 8, 305, 21, "record.wav");
    ButWav = Button(this, "ButWav", 376, 7, 75, "Browse");
    Button1 = Button(this, "Button1", 376, 32, 75, "Browse");
    Sg1 = Place(new FileGrid(this, {104, 64, 64, 187}, 24), "Sg1", 17, 120, 425, 249);
    ButDone = Button(this, "ButDone", 145, 376, 57, "Stop");
    UpDownLevel = Place(new LevelUpDown(this), "UpDownLevel", 425, 86, 16, 24);
    EditLevel = Edit(this, "EditLevel", 393, 86, 33, 24, "0");
    ButAbout = Button(this, "ButAbout", 385, 376, 57, "About");
    butcont = Button(this, "butcont", 512, 8, 75, "Continue");
    TrackBar1 = Place(new QSlider(Qt::Horizontal, this), "TrackBar1", 510, 336, 297, 41);
    Butwrite = Button(this, "Butwrite", 81, 376, 57, "Write");
    ListBox1 = Place(new QListWidget(this), "ListBox1", 17, 448, 425, 73);
    DebugBut = Button(this, "DebugBut", 265, 376, 115, "Recorder / Debugger");
    ButRecord = Button(this, "ButRecord", 512, 424, 75, "Record");
    Memo1 = Place(new QPlainTextEdit("Memo1", this), "Memo1", 592, 424, 225, 73);
    ButPlay = Button(this, "ButPlay", 512, 448, 75, "Play");
    ButPlayBuf = Button(this, "ButPlayBuf", 592, 8, 73, "Listen");
    Button4 = Button(this, "Button4", 512, 472, 75, "Stop");
    EdFilepos = Edit(this, "EdFilepos", 630, 44, 89, 21, "0");
    ButDoad = Button(this, "ButDoad", 209, 376, 49, "-> DOAD");
    eddoad = Edit(this, "eddoad", 64, 56, 305, 21, "test.dsk");
    // In the free space beside the DOAD name; no other control moves for it.
    CheckRobust = Place(new QCheckBox("Robust decoding", this), "CheckRobust", 376, 58, 130, 17);
    // In the recorder panel's free space between the track bar and Record.
    CheckLiveDecode = Place(new QCheckBox("Decode while recording", this), "CheckLiveDecode", 512, 398, 160, 17);

    QFont levelFont = EditLevel->font();
    levelFont.setPixelSize(13);
    EditLevel->setFont(levelFont);
    EditLevel->setEnabled(false);
    EdFilepos->setReadOnly(true);
    // The status grows with its caption up to a small gap before the caption of the noise level.
    LabStatus->setRightEdge(Label4->x() - 6);

    TrackBar1->setRange(0, 1);
    TrackBar1->setValue(0);
    TrackBar1->setSingleStep(100);
    TrackBar1->setPageStep(1);
    TrackBar1->setTickInterval(1);
    TrackBar1->setTickPosition(QSlider::TicksBelow);
}
