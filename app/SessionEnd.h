// Ends the program cleanly when it is asked to from outside: SIGTERM, SIGHUP
// and SIGINT, and the desktop session's end (Qt's commit-data request). The
// signal handlers only write a byte to a pipe; the action runs later on the
// window's thread, from the event loop, where it may stop the sound devices
// and finish a recording. That event loop may be a message box's or a
// question's own: CloseOpenBoxes ends them, so the program can end too, and
// from then on no box opens: what one would say goes to standard error.
#pragma once

#include <QObject>

#include <functional>
#include <string>

class QSocketNotifier;

class SessionEnd : public QObject {
public:
    // Each runs on the window's thread, once per request: onSignal for a
    // signal, onSessionEnd when the desktop session ends.
    SessionEnd(std::function<void()> onSignal, std::function<void()> onSessionEnd);
    ~SessionEnd() override;

private:
    std::function<void()> onSignal_;
    std::function<void()> onSessionEnd_;
    QSocketNotifier* notifier_ = nullptr;
};

// Ends every open modal box, question and file dialog, the innermost first,
// as if refused (a question answers No, a message box just goes), so that the
// code that waits for each goes on and the window can close.
void CloseOpenBoxes();
// What a box would have said, once the program ends by a signal: a line
// "lorvenix: <text>" on standard error, since nobody is there to answer a box.
void ReportWithoutBox(const std::string& text);
