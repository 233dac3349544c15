// lorvenix: the window program. Creates the application and the main window,
// shows it and runs the event loop until the window is closed.

#include "TForm1.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    TForm1 form;
    form.show();
    return app.exec();
}
