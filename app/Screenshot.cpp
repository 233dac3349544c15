// lorvenix-screenshot: grabs the main window, narrow and wide, into
// window.png and window-debug.png in the folder given as its argument.
// It starts from the default settings, so the pictures do not depend on a
// settings file left behind.

#include "TForm1.h"

#include <QApplication>
#include <QDir>
#include <QFile>

#include <iostream>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    if (argc != 2) {
        std::cerr << "usage: lorvenix-screenshot FOLDER\n";
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    QFile::remove(TForm1::SettingsFilePath());
    TForm1 form;
    form.show();
    QApplication::processEvents();
    bool saved = form.grab().save(folder.filePath("window.png"));
    form.DebugButClick();
    QApplication::processEvents();
    saved = form.grab().save(folder.filePath("window-debug.png")) && saved;
    return saved ? 0 : 1;
}
